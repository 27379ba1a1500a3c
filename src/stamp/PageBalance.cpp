#include "stamp/PageBalance.h"

#include "stamp/ContentBalance.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <thread>
#include <zlib.h>

namespace {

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

// The raw bytes of a page's content streams when each is plain or only
// Flate-compressed; nothing when another filter needs qpdf's decoding.
std::optional<std::vector<StreamData>> rawContent(QPDFPageObjectHelper &page)
{
    QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
    std::vector<QPDFObjectHandle> streams;
    if (contents.isArray())
        streams = contents.getArrayAsVector();
    else
        streams.push_back(contents);
    std::vector<StreamData> result;
    for (QPDFObjectHandle &stream : streams) {
        if (!stream.isStream())
            continue;
        QPDFObjectHandle dict = stream.getDict();
        QPDFObjectHandle filter = dict.getKey("/Filter");
        if (filter.isArray() && filter.getArrayNItems() == 1)
            filter = filter.getArrayItem(0);
        const bool flate = filter.isName() && filter.getName() == "/FlateDecode";
        if ((!filter.isNull() && !flate) || !dict.getKey("/DecodeParms").isNull())
            return std::nullopt;
        result.push_back({stream.getRawStreamData(), flate});
    }
    return result;
}

// Inflates data into the counter; a damaged stream counts as far as it decodes.
void inflateInto(const Buffer &data, ContentBalance &balance)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return;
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
}

PageBalance count(const std::vector<StreamData> &streams)
{
    ContentBalance balance;
    static const unsigned char newline = '\n';
    for (const StreamData &stream : streams) {
        if (stream.flate)
            inflateInto(*stream.raw, balance);
        else
            balance.feed(stream.raw->getBuffer(), stream.raw->getSize());
        // Streams of one page are read as if joined by a line break.
        balance.feed(&newline, 1);
    }
    balance.finish();
    return PageBalance{balance.extraRestores(), balance.netDepth()};
}

PageBalance countWithQpdf(QPDFPageObjectHelper &page)
{
    try {
        BalancePipeline counter;
        page.pipeContents(&counter);
        return PageBalance{counter.balance.extraRestores(), counter.balance.netDepth()};
    } catch (const std::exception &) {
        // Undecodable content draws nothing a viewer could show either.
        return {};
    }
}

} // namespace

std::vector<PageBalance> pageBalances(std::vector<QPDFPageObjectHelper> &pages, const std::vector<bool> &wanted)
{
    std::vector<PageBalance> balances(pages.size());
    // qpdf objects belong to this thread: the bytes are gathered here.
    std::vector<std::pair<size_t, std::vector<StreamData>>> work;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (!wanted[i])
            continue;
        std::optional<std::vector<StreamData>> raw;
        try {
            raw = rawContent(pages[i]);
        } catch (const std::exception &) {
        }
        if (raw)
            work.emplace_back(i, std::move(*raw));
        else
            balances[i] = countWithQpdf(pages[i]);
    }

    std::atomic<size_t> next = 0;
    const auto worker = [&] {
        for (size_t item = next++; item < work.size(); item = next++)
            balances[work[item].first] = count(work[item].second);
    };
    const size_t threads = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), work.size() / 16 + 1);
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread &thread : pool)
        thread.join();
    return balances;
}
