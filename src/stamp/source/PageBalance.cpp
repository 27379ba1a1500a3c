#include "stamp/source/PageBalance.h"

#include "stamp/source/ContentBalance.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <thread>
#include <zlib.h>

namespace {

thread_local int t_threads = 0;

// Counts saves and restores of a page's content as qpdf decodes it.
class BalancePipeline : public Pipeline
{
public:
    BalancePipeline()
        : Pipeline("content balance", nullptr)
    {}
    void write(unsigned char const *data, size_t len) override { balance.feed(data, len); }
    void finish() override { balance.finish(); }
    ContentBalance balance;
};

struct StreamData
{
    std::shared_ptr<Buffer> raw;
    bool flate = false;
};

struct PageContent
{
    // The raw bytes of the page's content streams, when each is plain or
    // only Flate-compressed; otherwise qpdf's decoding is needed.
    std::optional<std::vector<StreamData>> streams;
    // Its /Contents array holds something that is no stream.
    bool foreignItems = false;
};

PageContent pageContent(QPDFPageObjectHelper &page)
{
    PageContent result;
    try {
        QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
        std::vector<QPDFObjectHandle> items;
        if (contents.isArray())
            items = contents.getArrayAsVector();
        else
            items.push_back(contents);
        // Alone, an item that is no stream is no content at all; in an array
        // it stops some viewers from drawing the page.
        for (QPDFObjectHandle &item : items)
            result.foreignItems |= contents.isArray() && !item.isStream();
        std::vector<StreamData> streams;
        for (QPDFObjectHandle &stream : items) {
            if (!stream.isStream())
                continue;
            QPDFObjectHandle dict = stream.getDict();
            QPDFObjectHandle filter = dict.getKey("/Filter");
            if (filter.isArray() && filter.getArrayNItems() == 1)
                filter = filter.getArrayItem(0);
            const bool flate = filter.isName() && filter.getName() == "/FlateDecode";
            if ((!filter.isNull() && !flate) || !dict.getKey("/DecodeParms").isNull())
                return result;
            streams.push_back({stream.getRawStreamData(), flate});
        }
        result.streams = std::move(streams);
    } catch (const std::exception &) {
        result.streams.reset();
    }
    return result;
}

// Inflates data into the counter; a damaged stream counts as far as it
// decodes. False when it does not decode to its end: viewers' decoders stop
// at other places in such data, or read on.
bool inflateInto(const Buffer &data, ContentBalance &balance)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    unsigned char out[65536];
    zs.next_in = const_cast<Bytef *>(data.getBuffer());
    zs.avail_in = static_cast<uInt>(data.getSize());
    int status = Z_OK;
    while (status == Z_OK) {
        zs.next_out = out;
        zs.avail_out = sizeof out;
        status = inflate(&zs, Z_NO_FLUSH);
        balance.feed(out, sizeof out - zs.avail_out);
        if (status == Z_BUF_ERROR && zs.avail_in == 0)
            break;
    }
    inflateEnd(&zs);
    return status == Z_STREAM_END;
}

PageBalance balanceOf(const ContentBalance &balance, bool decoded)
{
    return PageBalance{balance.extraRestores(), balance.netDepth(),
                       !decoded || balance.unclosed() != ContentBalance::Unclosed::Nothing || balance.shortOperator()};
}

PageBalance count(const std::vector<StreamData> &streams)
{
    ContentBalance balance;
    bool decoded = true;
    static const unsigned char newline = '\n';
    for (const StreamData &stream : streams) {
        if (stream.flate)
            decoded &= inflateInto(*stream.raw, balance);
        else
            balance.feed(stream.raw->getBuffer(), stream.raw->getSize());
        // Streams of one page are read as if joined by a line break.
        balance.feed(&newline, 1);
    }
    balance.finish();
    return balanceOf(balance, decoded);
}

PageBalance countWithQpdf(QPDFPageObjectHelper &page)
{
    try {
        BalancePipeline counter;
        page.pipeContents(&counter);
        return balanceOf(counter.balance, true);
    } catch (const std::exception &) {
        // Where it stops decoding a viewer may stop too, inside anything.
        return PageBalance{0, 0, true};
    }
}

} // namespace

std::vector<PageBalance> pageBalances(std::vector<QPDFPageObjectHelper> &pages, const std::vector<bool> &wanted)
{
    std::vector<PageBalance> balances(pages.size());
    // qpdf objects belong to this thread: the bytes are gathered here.
    struct Work
    {
        size_t page;
        std::vector<StreamData> streams;
        bool foreignItems;
    };
    std::vector<Work> work;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (!wanted[i])
            continue;
        PageContent content = pageContent(pages[i]);
        if (content.streams) {
            work.push_back({i, std::move(*content.streams), content.foreignItems});
        } else {
            balances[i] = countWithQpdf(pages[i]);
            balances[i].damaged |= content.foreignItems;
        }
    }

    std::atomic<size_t> next = 0;
    const auto worker = [&] {
        for (size_t item = next++; item < work.size(); item = next++) {
            PageBalance &balance = balances[work[item].page];
            balance = count(work[item].streams);
            balance.damaged |= work[item].foreignItems;
        }
    };
    // A thread is worth starting for a good share of bytes to decode, not
    // for a few light pages: starting it costs more than they do.
    size_t bytes = 0;
    for (const Work &item : work)
        for (const StreamData &stream : item.streams)
            bytes += stream.raw->getSize() * (stream.flate ? 4 : 1);
    constexpr size_t bytesPerThread = 4 * 1024 * 1024;
    const size_t cores = t_threads > 0 ? size_t(t_threads) : std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = std::min<size_t>({cores, work.size() / 16 + 1, bytes / bytesPerThread + 1});
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread &thread : pool)
        thread.join();
    return balances;
}

void setPageBalanceThreads(int threads)
{
    t_threads = std::max(0, threads);
}
