#include "stamp/base/WatermarkLayer.h"

#include <optional>
#include <qpdf/QPDF.hh>
#include <set>
#include <vector>

namespace WatermarkLayer {
namespace {

const char *const brindleKey = "/BrindleWatermark";
// On our group: the optional content entries the document did not have
// before Brindle made them, so removing the layer gives the document's
// optional content back exactly as it was.
const char *const createdKey = "/BrindleCreated";

using Created = std::set<std::string>;

QPDFObjectHandle name(const char *text)
{
    return QPDFObjectHandle::newName(text);
}

// The array under key of dictionary, made (and noted in created) when
// missing or no array.
QPDFObjectHandle arrayAt(QPDFObjectHandle dictionary, const char *key, const Changed &changed, Created &created)
{
    QPDFObjectHandle array = dictionary.getKey(key);
    if (!array.isArray()) {
        array = QPDFObjectHandle::newArray();
        dictionary.replaceKey(key, array);
        changed(dictionary);
        created.insert(key);
    }
    return array;
}

QPDFObjectHandle dictionaryAt(QPDFObjectHandle dictionary, const char *key, const Changed &changed, Created &created)
{
    QPDFObjectHandle inner = dictionary.getKey(key);
    if (!inner.isDictionary()) {
        inner = QPDFObjectHandle::newDictionary();
        dictionary.replaceKey(key, inner);
        changed(dictionary);
        created.insert(key);
    }
    return inner;
}

// The entries noted on group as made by Brindle; nothing for a group made
// before they were noted.
std::optional<Created> createdBy(QPDFObjectHandle group)
{
    QPDFObjectHandle noted = group.getKey(createdKey);
    if (!noted.isArray())
        return std::nullopt;
    Created created;
    for (QPDFObjectHandle name : noted.aitems())
        if (name.isName())
            created.insert(name.getName());
    return created;
}

void noteCreated(QPDFObjectHandle group, Created created)
{
    if (const std::optional<Created> earlier = createdBy(group))
        created.insert(earlier->begin(), earlier->end());
    QPDFObjectHandle names = QPDFObjectHandle::newArray();
    for (const std::string &name : created)
        names.appendItem(QPDFObjectHandle::newName(name));
    group.replaceKey(createdKey, names);
}

bool contains(QPDFObjectHandle array, QPDFObjectHandle object)
{
    if (!array.isArray())
        return false;
    for (QPDFObjectHandle item : array.aitems())
        if (item.isIndirect() && item.getObjGen() == object.getObjGen())
            return true;
    return false;
}

// Removes every entry that is one of Brindle's groups, nested arrays (the
// layers panel's order) included. Answers whether it removed any.
bool removeFrom(
    QPDFObjectHandle array, const Changed &changed = [](QPDFObjectHandle) {})
{
    if (!array.isArray())
        return false;
    bool removed = false;
    for (int at = array.getArrayNItems() - 1; at >= 0; --at) {
        QPDFObjectHandle item = array.getArrayItem(at);
        if (isBrindleGroup(item)) {
            array.eraseItem(at);
            removed = true;
        } else if (item.isArray()) {
            removed = removeFrom(item, changed) || removed;
        }
    }
    if (removed)
        changed(array);
    return removed;
}

void appendOnce(QPDFObjectHandle array, QPDFObjectHandle group, const Changed &changed)
{
    if (contains(array, group))
        return;
    array.appendItem(group);
    changed(array);
}

// The application dictionaries that make a viewer apply the group's usage
// when it shows and when it prints.
void addAutomaticStates(QPDFObjectHandle config, QPDFObjectHandle group, const Changed &changed, Created &created)
{
    QPDFObjectHandle states = arrayAt(config, "/AS", changed, created);
    for (const char *event : {"/View", "/Print"}) {
        bool present = false;
        for (QPDFObjectHandle state : states.aitems())
            present = present
                      || (state.isDictionary() && state.getKey("/Event").isNameAndEquals(event)
                          && contains(state.getKey("/OCGs"), group));
        if (present)
            continue;
        QPDFObjectHandle state = QPDFObjectHandle::newDictionary();
        state.replaceKey("/Event", name(event));
        state.replaceKey("/OCGs", QPDFObjectHandle::newArray({group}));
        state.replaceKey("/Category", QPDFObjectHandle::newArray({name(event)}));
        states.appendItem(state);
        changed(states);
    }
}

void setUsage(QPDFObjectHandle group, LayerUsage usage)
{
    const bool shows = usage != LayerUsage::PrintOnly;
    const bool prints = usage != LayerUsage::ViewOnly;
    QPDFObjectHandle view = QPDFObjectHandle::newDictionary();
    view.replaceKey("/ViewState", name(shows ? "/ON" : "/OFF"));
    QPDFObjectHandle print = QPDFObjectHandle::newDictionary();
    print.replaceKey("/PrintState", name(prints ? "/ON" : "/OFF"));
    QPDFObjectHandle usageDictionary = QPDFObjectHandle::newDictionary();
    usageDictionary.replaceKey("/View", view);
    usageDictionary.replaceKey("/Print", print);
    group.replaceKey("/Usage", usageDictionary);
}

} // namespace

bool isBrindleGroup(QPDFObjectHandle object)
{
    return object.isDictionary() && object.getKey("/Type").isNameAndEquals("/OCG") && object.getKey(brindleKey).isBool()
           && object.getKey(brindleKey).getBoolValue();
}

void markStampForm(QPDFObjectHandle form)
{
    form.getDict().replaceKey(brindleKey, QPDFObjectHandle::newBool(true));
}

bool isStampForm(QPDFObjectHandle object)
{
    if (!object.isStream())
        return false;
    QPDFObjectHandle mark = object.getDict().getKey(brindleKey);
    return mark.isBool() && mark.getBoolValue();
}

QPDFObjectHandle group(QPDF &pdf, LayerUsage usage, const Changed &changed)
{
    QPDFObjectHandle root = pdf.getRoot();
    Created created;
    QPDFObjectHandle properties = dictionaryAt(root, "/OCProperties", changed, created);
    QPDFObjectHandle groups = arrayAt(properties, "/OCGs", changed, created);
    QPDFObjectHandle found;
    for (QPDFObjectHandle item : groups.aitems())
        if (item.isIndirect() && isBrindleGroup(item)) {
            found = item;
            break;
        }
    if (found.isInitialized()) {
        changed(found);
    } else {
        found = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        found.replaceKey("/Type", name("/OCG"));
        found.replaceKey("/Name", QPDFObjectHandle::newUnicodeString("Watermark"));
        found.replaceKey(brindleKey, QPDFObjectHandle::newBool(true));
        groups.appendItem(found);
        changed(groups);
    }
    setUsage(found, usage);

    QPDFObjectHandle config = dictionaryAt(properties, "/D", changed, created);
    if (!config.getKey("/Order").isArray()) {
        // A viewer lists only the groups /Order names: an order made for
        // ours lists the document's own groups first.
        QPDFObjectHandle order = arrayAt(config, "/Order", changed, created);
        for (QPDFObjectHandle item : groups.aitems())
            if (item.isIndirect() && !isBrindleGroup(item))
                order.appendItem(item);
    }
    appendOnce(config.getKey("/Order"), found, changed);
    // Shown at opening unless it is for print only.
    const bool shows = usage != LayerUsage::PrintOnly;
    removeFrom(config.getKey(shows ? "/OFF" : "/ON"), changed);
    appendOnce(arrayAt(config, shows ? "/ON" : "/OFF", changed, created), found, changed);
    addAutomaticStates(config, found, changed, created);
    noteCreated(found, created);
    // A direct object is written with the object that holds it: every holder
    // on the way down is told, whatever was edited inside it.
    for (QPDFObjectHandle edited : {root, properties, groups, config, config.getKey("/Order"), config.getKey("/ON"),
                                    config.getKey("/OFF"), config.getKey("/AS")})
        changed(edited);
    return found;
}

std::string beginContent(const std::string &name)
{
    return "/OC " + name + " BDC\n";
}

std::string endContent()
{
    return "EMC\n";
}

int removeGroups(QPDF &pdf)
{
    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle properties = root.getKey("/OCProperties");
    if (!properties.isDictionary())
        return 0;
    QPDFObjectHandle groups = properties.getKey("/OCGs");
    int count = 0;
    // What Brindle made goes again; groups made before that was noted leave
    // empty entries, which are taken out as far as they are empty.
    std::optional<Created> created;
    for (QPDFObjectHandle item : groups.isArray() ? groups.getArrayAsVector() : std::vector<QPDFObjectHandle>()) {
        if (!isBrindleGroup(item))
            continue;
        ++count;
        if (const std::optional<Created> noted = createdBy(item)) {
            if (!created)
                created.emplace();
            created->insert(noted->begin(), noted->end());
        }
    }
    if (count == 0)
        return 0;
    removeFrom(groups);

    std::vector<QPDFObjectHandle> configs{properties.getKey("/D")};
    if (properties.getKey("/Configs").isArray())
        for (QPDFObjectHandle config : properties.getKey("/Configs").aitems())
            configs.push_back(config);
    for (QPDFObjectHandle config : configs) {
        if (!config.isDictionary())
            continue;
        for (const char *key : {"/ON", "/OFF", "/Order", "/Locked", "/RBGroups"})
            removeFrom(config.getKey(key));
        QPDFObjectHandle states = config.getKey("/AS");
        if (!states.isArray())
            continue;
        for (int at = states.getArrayNItems() - 1; at >= 0; --at) {
            QPDFObjectHandle state = states.getArrayItem(at);
            if (!state.isDictionary() || !removeFrom(state.getKey("/OCGs")))
                continue;
            // A state that named our group alone applies to nothing now.
            if (state.getKey("/OCGs").isArray() && state.getKey("/OCGs").getArrayNItems() == 0)
                states.eraseItem(at);
        }
        if (!created && states.getArrayNItems() == 0)
            config.removeKey("/AS");
    }
    if (!created) {
        if (!groups.isArray() || groups.getArrayNItems() == 0)
            root.removeKey("/OCProperties");
        return count;
    }
    if (created->count("/OCProperties")) {
        root.removeKey("/OCProperties");
        return count;
    }
    for (const char *key : {"/OCGs", "/D"})
        if (created->count(key))
            properties.removeKey(key);
    if (QPDFObjectHandle config = properties.getKey("/D"); config.isDictionary())
        for (const char *key : {"/Order", "/ON", "/OFF", "/AS"})
            if (created->count(key))
                config.removeKey(key);
    return count;
}

} // namespace WatermarkLayer
