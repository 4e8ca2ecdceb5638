/*
 * Pins down how a recipient's username is matched to a customer, from the normalizing of one name,
 * through the search in a customer list, to the linking of whole lists. The asymmetry to keep in
 * mind is that the recipient's name is normalized while the stored customer name is compared as it
 * stands. The helpers fill unrelated fields with names that would match, so a comparison of the
 * wrong field shows up as a wrong link. Further tests check that results are independent copies of
 * their inputs.
 */
#include "service/shopify_sync/customer_linker.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>
#include "test_support.hpp"

namespace {

using service_test::CaseName;

using service::none;
using service::OptionalText;
using service::some;
using service::shopify_sync::find_shopify_customer;
using service::shopify_sync::link_shopify_customers;
using service::shopify_sync::LinkedRecipient;
using service::shopify_sync::normalized_username;
using service::shopify_sync::Recipient;
using service::shopify_sync::ShopifyCustomer;

// The fields the linker must not read carry values that would match if it did.
Recipient recipient(std::string recipient_id, std::string discord_user_id, OptionalText username) {
    // Fields not assigned below keep their defaults. The id, user id and username come from the
    // caller because they are what the tests vary and compare.
    Recipient r;
    r.discord_user_id = std::move(discord_user_id);
    r.discord_username = std::move(username);
    r.optional_text_1 = some("alice");
    r.recipient_id = std::move(recipient_id);
    r.optional_text_4 = some("bob");
    r.extra_values_1 = {"alice", "bob"};
    return r;
}

// The note defaults to "alice" as a decoy: a search that read it would return the first customer
// for "alice", even one stored as "bob".
ShopifyCustomer customer(std::string id, OptionalText username, OptionalText note = some("alice")) {
    return ShopifyCustomer{
        .id = std::move(id), .optional_text_1 = std::move(note), .discord_username = std::move(username)};
}

// The expected outcome for one recipient. An empty customer_id means that the recipient must come
// back unresolved.
struct Link {
    std::string recipient_id;
    std::string discord_user_id;
    std::optional<std::string> customer_id;
};

// Compares results with expectations position by position, so order matters as much as content.
// The size assertion leaves this helper early on a mismatch, which keeps the loop from indexing
// past the end of actual. It does not stop the calling test.
void expect_links(const std::vector<LinkedRecipient>& actual, const std::vector<Link>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("result " + std::to_string(i));
        const LinkedRecipient& got = actual[i];
        const Link& want = expected[i];
        EXPECT_EQ(got.recipient_id, want.recipient_id);
        EXPECT_EQ(got.discord_user_id, want.discord_user_id);
        // The id and the unresolved list must agree: a linked recipient has an id and an empty
        // list, an unlinked one has no id and exactly the one field name.
        if (want.customer_id) {
            EXPECT_EQ(got.shopify_customer_id, some(*want.customer_id));
            EXPECT_EQ(got.unresolved_fields, std::vector<std::string>{});
        } else {
            EXPECT_EQ(got.shopify_customer_id, none);
            EXPECT_EQ(got.unresolved_fields, std::vector<std::string>{"shopify_customer_id"});
        }
    }
}

// Only the ends are trimmed, so the double space in " Mary  Ann " survives, while a name made of
// white space alone becomes empty. The multi-byte sequences around "BOB" show that trimming also
// covers white space outside ASCII.
TEST(NormalizedUsername, TrimsOuterWhiteSpaceAndFoldsAsciiCapitalsOnly) {
    // The literal before "BOB" is split in two because a hex escape takes in every hex digit that
    // follows, and B is one.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"alice", "alice"},
        {"  Alice\t", "alice"},
        {"\xE3\x80\x80"
         "BOB\xC2\xA0\n",
         "bob"},
        {" Mary  Ann ", "mary  ann"},
        {"", ""},
        {" \t\r\n\xE2\x80\xA8", ""},
        // \u00C9 stays a capital; only the ASCII letters after it fold.
        {"\xC3\x89LISE", "\xC3\x89lise"},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(input));
        EXPECT_EQ(normalized_username(input), expected);
    }
}

// One search: the recipient's raw username, the customers in stored order, and the id to be found,
// or nullopt when there must be no match.
struct FindCase {
    const char* name;
    OptionalText username;
    std::vector<ShopifyCustomer> customers;
    std::optional<std::string> expected_id;

    // GoogleTest calls this to print a parameter, so a failure shows the case name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const FindCase& c, std::ostream* out) { *out << c.name; }
};

class FindShopifyCustomer : public testing::TestWithParam<FindCase> {};

TEST_P(FindShopifyCustomer, FindsTheFirstCustomerWithTheNormalizedUsername) {
    const FindCase& c = GetParam();
    const std::optional<ShopifyCustomer> found = find_shopify_customer(c.username, c.customers);
    // Both sides must agree on whether there is a match before either optional is dereferenced
    // below.
    ASSERT_EQ(found.has_value(), c.expected_id.has_value());
    if (found) {
        EXPECT_EQ(found->id, *c.expected_id);
    }
}

// The cases follow from normalizing one side only. The username "Alice" becomes the key "alice",
// which differs from a stored "Alice", so that customer cannot be found even by its exact name. A
// blank username becomes the empty key, which equals a stored "" but neither a stored " " nor an
// absent name. GoogleTest needs the generated test names to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindShopifyCustomer,
    testing::Values(
        FindCase{"AbsentUsernameMatchesNoCustomerEvenAbsentOrEmpty",
                 none,
                 {customer("c-absent", none), customer("c-empty", some(""))},
                 std::nullopt},
        FindCase{"EmptyUsernameMatchesFirstPresentEmptyStoredName",
                 some(""),
                 {customer("c-absent", none), customer("c-empty", some("")), customer("c-empty-2", some(""))},
                 "c-empty"},
        FindCase{"WhiteSpaceOnlyUsernameIsTheEmptyKey",
                 some(" \t\xE3\x80\x80"),
                 {customer("c-absent", none), customer("c-blank", some(" ")), customer("c-empty", some(""))},
                 "c-empty"},
        FindCase{"EmptyKeyWithoutEmptyStoredNameMatchesNothing",
                 some("  "),
                 {customer("c-absent", none), customer("c-alice", some("alice"))},
                 std::nullopt},
        FindCase{"PaddedCapitalizedUsernameMatchesNormalizedStoredName",
                 some("\t ALice\xC2\xA0"),
                 {customer("c-bob", some("bob")), customer("c-alice", some("alice"))},
                 "c-alice"},
        FindCase{
            "InnerWhiteSpaceIsPartOfTheKey",
            some(" Mary  Ann "),
            {customer("c-1", some("maryann")), customer("c-2", some("mary ann")), customer("c-3", some("mary  ann"))},
            "c-3"},
        FindCase{"StoredCapitalNeverMatches", some("Alice"), {customer("c-1", some("Alice"))}, std::nullopt},
        FindCase{
            "StoredLeadingWhiteSpaceNeverMatches", some(" alice"), {customer("c-1", some(" alice"))}, std::nullopt},
        FindCase{"StoredTrailingWhiteSpaceNeverMatches",
                 some("alice\xC2\xA0"),
                 {customer("c-1", some("alice\xC2\xA0"))},
                 std::nullopt},
        FindCase{"NonAsciiCapitalMatchesOnlyTheSameLetter",
                 some("\xC3\x89LISE"),
                 {customer("c-small", some("\xC3\xA9lise")), customer("c-capital", some("\xC3\x89lise"))},
                 "c-capital"},
        FindCase{"PrefixesDoNotMatch",
                 some("alic"),
                 {customer("c-longer", some("alice")), customer("c-shorter", some("ali"))},
                 std::nullopt},
        FindCase{
            "EarlierOfTwoCustomersWithTheSameNameWins",
            some("bob"),
            {customer("c-alice", some("alice")), customer("c-bob-1", some("bob")), customer("c-bob-2", some("bob"))},
            "c-bob-1"},
        FindCase{"OnlyTheStoredDiscordUsernameIsCompared",
                 some("alice"),
                 {customer("alice", none, some("alice")), customer("c-bob", some("bob"), some("alice"))},
                 std::nullopt},
        FindCase{"NoCustomers", some("alice"), {}, std::nullopt}),
    CaseName{});

// The returned customer must be a full copy, since found is read after the vector it came from has
// been destroyed.
TEST(FindShopifyCustomerCopy, ReturnsEveryFieldAndOutlivesTheCustomers) {
    std::optional<ShopifyCustomer> found;
    {
        std::vector<ShopifyCustomer> customers{
            customer("c-other", some("other")),
            customer("c-alice-with-an-id-too-long-for-short-strings", some("alice"),
                     some("a note that is long enough to be on the heap")),
        };
        found = find_shopify_customer(some("Alice"), customers);
        // Overwriting with the same number of characters needs no larger buffer, so a result that
        // still shared this text would read as a row of '#'.
        customers[1].id.assign(customers[1].id.size(), '#');
        customers[1].optional_text_1 = some("changed");
        customers[1].discord_username = none;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id, "c-alice-with-an-id-too-long-for-short-strings");
    EXPECT_EQ(found->optional_text_1, some("a note that is long enough to be on the heap"));
    EXPECT_EQ(found->discord_username, some("alice"));
}

TEST(LinkShopifyCustomers, NoRecipientsGiveAnEmptyResult) {
    const std::vector<ShopifyCustomer> customers{customer("c-alice", some("alice"))};
    EXPECT_TRUE(link_shopify_customers({}, customers).empty());
}

// Even a present but empty username stays unresolved here, since there is no stored empty name for
// it to equal.
TEST(LinkShopifyCustomers, NoCustomersLeaveEveryRecipientUnresolvedInPlace) {
    const std::vector<Recipient> recipients{
        recipient("r1", "1", some("alice")),
        recipient("r2", "2", none),
        recipient("r3", "3", some("")),
    };
    expect_links(link_shopify_customers(recipients, {}),
                 {{"r1", "1", std::nullopt}, {"r2", "2", std::nullopt}, {"r3", "3", std::nullopt}});
}

// The customers stand in the opposite order to the recipients, so pairing by position would give
// r1 the customer "c-bob" and fail.
TEST(LinkShopifyCustomers, LinksEachRecipientInRecipientOrder) {
    const std::vector<Recipient> recipients{recipient("r1", "1", some("alice")), recipient("r2", "2", some("bob"))};
    const std::vector<ShopifyCustomer> customers{customer("c-bob", some("bob")), customer("c-alice", some("alice"))};
    expect_links(link_shopify_customers(recipients, customers), {{"r1", "1", "c-alice"}, {"r2", "2", "c-bob"}});
}

// Here r1 and r5 both normalize to "alice" and both get "c-alice", so a customer is not used up by
// its first link. The absent name of r3 does not pair with the absent name of "c-absent".
TEST(LinkShopifyCustomers, UnmatchedRecipientsStayAtTheirPositions) {
    const std::vector<Recipient> recipients{
        recipient("r1", "1", some(" Alice")), recipient("r2", "2", some("nope")),    recipient("r3", "3", none),
        recipient("r4", "4", some("")),       recipient("r5", "5", some("ALICE\t")), recipient("r6", "6", some("bob")),
    };
    const std::vector<ShopifyCustomer> customers{
        customer("c-alice", some("alice")),
        customer("c-absent", none),
        customer("c-bob", some("bob")),
    };
    expect_links(link_shopify_customers(recipients, customers), {
                                                                    {"r1", "1", "c-alice"},
                                                                    {"r2", "2", std::nullopt},
                                                                    {"r3", "3", std::nullopt},
                                                                    {"r4", "4", std::nullopt},
                                                                    {"r5", "5", "c-alice"},
                                                                    {"r6", "6", "c-bob"},
                                                                });
}

// Two absent usernames do not count as equal, but two empty ones do: r1 stays unresolved beside
// "c-absent", while r2 links to "c-empty".
TEST(LinkShopifyCustomers, EmptyAndAbsentUsernamesAreDifferent) {
    const std::vector<Recipient> recipients{recipient("r1", "1", none), recipient("r2", "2", some(""))};
    const std::vector<ShopifyCustomer> customers{customer("c-absent", none), customer("c-empty", some(""))};
    expect_links(link_shopify_customers(recipients, customers), {{"r1", "1", std::nullopt}, {"r2", "2", "c-empty"}});
}

TEST(LinkShopifyCustomers, ResultKeepsItsValuesAfterTheInputsChangeAndGo) {
    // Forty characters are more than common string implementations keep inside the object, so
    // these values live on the heap, where a dangling reference is more likely to show.
    const std::string long_id(40, 'r');
    const std::string long_user(40, '7');
    const std::string long_customer(40, 'c');
    std::vector<LinkedRecipient> linked;
    {
        std::vector<Recipient> recipients{recipient(long_id, long_user, some("alice")),
                                          recipient("r2", "2", some("x"))};
        std::vector<ShopifyCustomer> customers{customer(long_customer, some("alice"))};
        // The result is assigned to a variable outside this block. The inputs are then
        // overwritten, emptied and destroyed, and the check after the block must still see the
        // first values.
        linked = link_shopify_customers(recipients, customers);
        recipients[0].recipient_id.assign(long_id.size(), '#');
        recipients[0].discord_user_id.assign(long_user.size(), '#');
        customers[0].id.assign(long_customer.size(), '#');
        recipients.clear();
        recipients.shrink_to_fit();
        customers.clear();
        customers.shrink_to_fit();
    }
    expect_links(linked, {{long_id, long_user, long_customer}, {"r2", "2", std::nullopt}});
}

}  // namespace
