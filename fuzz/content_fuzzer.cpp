// A page's content stream as the balance scanner sees it: in pieces of any
// size, as qpdf's pipelines and the inflater hand it over.
#include "FuzzEnvironment.h"
#include "stamp/source/ContentBalance.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

using Counts = std::pair<int, int>;

// The counts after feeding data in pieces of chunk bytes (all at once for 0).
Counts scan(const uint8_t *data, size_t size, size_t chunk)
{
    ContentBalance balance;
    if (chunk == 0)
        chunk = size;
    for (size_t at = 0; at < size; at += chunk)
        balance.feed(data + at, std::min(chunk, size - at));
    balance.finish();
    return {balance.extraRestores(), balance.netDepth()};
}

// The counts after one cut at the given position.
Counts scanCut(const uint8_t *data, size_t size, size_t cut)
{
    ContentBalance balance;
    balance.feed(data, cut);
    balance.feed(data + cut, size - cut);
    balance.finish();
    return {balance.extraRestores(), balance.netDepth()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Counts whole = scan(data, size, 0);
    FUZZ_CHECK(whole.first >= 0);
    // The lowest point lies at or below the end.
    FUZZ_CHECK(whole.second + whole.first >= 0);
    FUZZ_CHECK(static_cast<size_t>(whole.first) <= size && static_cast<size_t>(std::abs(whole.second)) <= size);

    // How the stream is cut into pieces never changes the counts.
    for (size_t chunk : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(64)})
        FUZZ_CHECK(scan(data, size, chunk) == whole);
    if (size > 1)
        for (size_t cut : {size / 2, size / 3, size - 1})
            FUZZ_CHECK(scanCut(data, size, cut) == whole);
    return 0;
}
