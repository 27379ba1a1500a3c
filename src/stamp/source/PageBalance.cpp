#include "stamp/source/PageBalance.h"

#include "stamp/source/ContentBalance.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <thread>
#include <unordered_set>
#include <zlib.h>

namespace {

thread_local int t_threads = 0;

using FormEffect = ContentBalance::FormEffect;
using FormEffects = std::map<std::string, FormEffect>;

// Feeds content into a counter as qpdf decodes it; the counter is finished
// by its owner, once all of a page's streams are in.
class BalancePipeline : public Pipeline
{
public:
    explicit BalancePipeline(ContentBalance &balance)
        : Pipeline("content balance", nullptr)
        , m_balance(balance)
    {}
    void write(unsigned char const *data, size_t len) override { m_balance.feed(data, len); }
    void finish() override {}

private:
    ContentBalance &m_balance;
};

// Counts one content stream as far as it decodes.
void countStream(QPDFObjectHandle stream, ContentBalance &balance)
{
    BalancePipeline counter(balance);
    try {
        stream.pipeStreamData(&counter, 0, qpdf_dl_specialized, true);
    } catch (const std::exception &) {
        // What decoded before the error is counted.
    }
}

// What the forms a content draws do to its marked-content sections. Both
// poppler and MuPDF let the sections a form leaves open out of it; MuPDF
// also lets the form's EMCs close sections opened before it. Each form is
// read once.
class FormSections
{
public:
    // The effects of the forms among names in resources that have any.
    FormEffects effects(const std::unordered_set<std::string> &names, QPDFObjectHandle resources, int nesting = 0)
    {
        FormEffects result;
        QPDFObjectHandle xobjects = resources.isDictionary() ? resources.getKey("/XObject") : QPDFObjectHandle();
        if (names.empty() || !xobjects.isDictionary())
            return result;
        for (const std::string &name : names) {
            QPDFObjectHandle form = xobjects.getKey(name);
            if (!form.isStream() || !form.getDict().getKey("/Subtype").isNameAndEquals("/Form"))
                continue;
            if (const FormEffect effect = of(form, resources, nesting); effect != FormEffect{})
                result.emplace(name, effect);
        }
        return result;
    }

private:
    // Readers stop following forms nested deeper than this.
    static constexpr int nestingLimit = 28;

    FormEffect of(QPDFObjectHandle form, QPDFObjectHandle outerResources, int nesting)
    {
        const QPDFObjGen id = form.getObjGen();
        if (const auto known = m_known.find(id); known != m_known.end())
            return known->second;
        // A form that draws itself draws nothing more the second time.
        m_known[id] = {};
        if (nesting >= nestingLimit)
            return {};
        // A form without resources of its own uses those of what draws it.
        QPDFObjectHandle own = form.getDict().getKey("/Resources");
        QPDFObjectHandle resources = own.isDictionary() ? own : outerResources;
        ContentBalance balance;
        countStream(form, balance);
        balance.finish();
        FormEffects inner = effects(balance.drawnNames(), resources, nesting + 1);
        if (!inner.empty()) {
            balance = ContentBalance();
            balance.readFormsAs(std::move(inner));
            countStream(form, balance);
            balance.finish();
        }
        return m_known[id] = FormEffect{balance.openSections(), balance.inlineSections()};
    }

    std::map<QPDFObjGen, FormEffect> m_known;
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

// The more sections open of poppler's reading and MuPDF's.
int openSectionsOf(const ContentBalance &balance)
{
    return std::max(balance.openSections(), balance.inlineSections().opens);
}

PageBalance balanceOf(const ContentBalance &balance, bool decoded)
{
    PageBalance result;
    result.extraRestores = balance.extraRestores();
    result.netDepth = balance.netDepth();
    result.damaged = !decoded || balance.unclosed() != ContentBalance::Unclosed::Nothing || balance.shortOperator();
    result.openSections = openSectionsOf(balance);
    result.textObjectOpen = balance.textObjectOpen();
    result.openCompatibilitySections = balance.openCompatibilitySections();
    return result;
}

// The page's balance, and the XObjects its content draws.
struct Counted
{
    PageBalance balance;
    std::unordered_set<std::string> drawn;
};

Counted count(const std::vector<StreamData> &streams, FormEffects effects = {})
{
    ContentBalance balance;
    balance.readFormsAs(std::move(effects));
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
    return {balanceOf(balance, decoded), balance.drawnNames()};
}

Counted countWithQpdf(QPDFPageObjectHelper &page, FormEffects effects = {})
{
    ContentBalance balance;
    balance.readFormsAs(std::move(effects));
    try {
        BalancePipeline counter(balance);
        page.pipeContents(&counter);
        balance.finish();
        return {balanceOf(balance, true), balance.drawnNames()};
    } catch (const std::exception &) {
        // Where it stops decoding a viewer may stop too, inside anything.
        balance.finish();
        Counted damaged{balanceOf(balance, false), balance.drawnNames()};
        damaged.balance.extraRestores = 0;
        damaged.balance.netDepth = 0;
        return damaged;
    }
}

} // namespace

std::vector<PageBalance> pageBalances(std::vector<QPDFPageObjectHelper> &pages, const std::vector<bool> &wanted)
{
    std::vector<PageBalance> balances(pages.size());
    // What each page draws, to read the forms among it once all are counted.
    std::vector<std::unordered_set<std::string>> drawn(pages.size());
    // qpdf objects belong to this thread: the bytes are gathered here.
    struct Work
    {
        size_t page;
        std::vector<StreamData> streams;
        bool foreignItems;
    };
    std::vector<Work> work;
    std::vector<size_t> readByQpdf;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (!wanted[i])
            continue;
        PageContent content = pageContent(pages[i]);
        if (content.streams) {
            work.push_back({i, std::move(*content.streams), content.foreignItems});
        } else {
            Counted counted = countWithQpdf(pages[i]);
            balances[i] = counted.balance;
            balances[i].damaged |= content.foreignItems;
            drawn[i] = std::move(counted.drawn);
            readByQpdf.push_back(i);
        }
    }

    std::atomic<size_t> next = 0;
    const auto worker = [&] {
        for (size_t item = next++; item < work.size(); item = next++) {
            Counted counted = count(work[item].streams);
            PageBalance &balance = balances[work[item].page];
            balance = counted.balance;
            balance.damaged |= work[item].foreignItems;
            drawn[work[item].page] = std::move(counted.drawn);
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

    // A page that draws a form that opens or closes marked-content sections
    // is counted again with the form's effects, in drawing order. Few do.
    FormSections forms;
    const auto recount = [&](size_t page, const auto &again) {
        FormEffects effects;
        try {
            effects = forms.effects(drawn[page], pages[page].getAttribute("/Resources", false));
        } catch (const std::exception &) {
            return;
        }
        if (effects.empty())
            return;
        const bool damaged = balances[page].damaged;
        balances[page] = again(std::move(effects)).balance;
        balances[page].damaged |= damaged;
    };
    for (const Work &item : work)
        recount(item.page, [&](FormEffects effects) { return count(item.streams, std::move(effects)); });
    for (const size_t page : readByQpdf)
        recount(page, [&](FormEffects effects) { return countWithQpdf(pages[page], std::move(effects)); });
    return balances;
}

std::string PageBalance::closingOperators() const
{
    std::string result;
    for (int i = 0; i < openCompatibilitySections; ++i)
        result += "EX\n";
    if (textObjectOpen)
        result += "ET\n";
    for (int i = 0; i < openSections; ++i)
        result += "EMC\n";
    return result;
}

std::optional<int> sectionsAtDrawing(QPDFPageObjectHelper &page, size_t streamIndex, const std::string &name)
{
    try {
        QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
        std::vector<QPDFObjectHandle> streams =
            contents.isArray() ? contents.getArrayAsVector() : std::vector<QPDFObjectHandle>{contents};
        if (streamIndex >= streams.size())
            return std::nullopt;
        const auto readUpToDrawing = [&](ContentBalance &balance) {
            static const unsigned char newline = '\n';
            for (size_t i = 0; i < streamIndex; ++i) {
                if (streams[i].isStream())
                    countStream(streams[i], balance);
                balance.feed(&newline, 1);
            }
            balance.stopAtDrawing(name);
            if (streams[streamIndex].isStream())
                countStream(streams[streamIndex], balance);
            balance.finish();
            return balance.stoppedAtDrawing();
        };
        ContentBalance balance;
        if (!readUpToDrawing(balance))
            return std::nullopt;
        FormEffects effects = FormSections().effects(balance.drawnNames(), page.getAttribute("/Resources", false));
        if (effects.empty())
            return openSectionsOf(balance);
        ContentBalance again;
        again.readFormsAs(std::move(effects));
        readUpToDrawing(again);
        return openSectionsOf(again);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

void setPageBalanceThreads(int threads)
{
    t_threads = std::max(0, threads);
}
