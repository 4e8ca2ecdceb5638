#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>

#include "text/json_text.hpp"
#include "text/utf8.hpp"
#include "text/xml_text.hpp"

namespace {

constexpr std::size_t mebibyte = std::size_t{1} << 20;

// Captured output as tests write it, heavy in what the passes must change:
// line ends, quotes, backslashes, CDATA ends, control characters, and both
// valid and ill-formed UTF-8.
const std::string& captured_output() {
    static const std::string text = [] {
        constexpr std::array<std::string_view, 16> pieces{
            "\n",   "\n",       "\r\n",     "\"",          "\\",           "]]>",
            "\t",   "<?xml?>",  "\x1b[0m",  "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
            "\xFF", "\xE2\x82", "\xC0\xAF", " ",
        };
        constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        constexpr std::size_t size = 64 * mebibyte;
        std::mt19937_64 random(20240601);
        std::string made;
        made.reserve(size + 64);
        while (made.size() < size) {
            // Words and marks alternate, so that about half the bytes are plain.
            for (auto length = random() % 12; length > 0; --length) made += letters[random() % letters.size()];
            made += pieces[random() % pieces.size()];
        }
        made.resize(size);
        return made;
    }();
    return text;
}

// The output buffer outlives the iterations and is filled once before them,
// so that the figure is the pass itself and not the page faults of a fresh
// buffer, which would otherwise weigh most on the larger size.
template <void (*Pass)(std::string&, std::string_view)>
void text_pass(benchmark::State& state) {
    const std::string_view input =
        std::string_view(captured_output()).substr(0, static_cast<std::size_t>(state.range(0)) * mebibyte);
    std::string out;
    Pass(out, input);
    for (auto _ : state) {
        out.clear();
        Pass(out, input);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(input.size()));
    state.counters["output_ratio"] = static_cast<double>(out.size()) / static_cast<double>(input.size());
}

void escape_json(benchmark::State& state) { text_pass<harness::append_json_escaped>(state); }
void wrap_junit_system_out(benchmark::State& state) { text_pass<harness::append_wrapped_output>(state); }
void replace_invalid_utf8(benchmark::State& state) { text_pass<harness::append_valid_utf8>(state); }

}  // namespace

// Sizes in MiB; long enough for several passes over the larger one.
BENCHMARK(escape_json)->Arg(1)->Arg(64)->MinTime(3)->Unit(benchmark::kMillisecond);
BENCHMARK(wrap_junit_system_out)->Arg(1)->Arg(64)->MinTime(3)->Unit(benchmark::kMillisecond);
BENCHMARK(replace_invalid_utf8)->Arg(1)->Arg(64)->MinTime(3)->Unit(benchmark::kMillisecond);
