/*
 * Keeps one optional-content group in a document's catalog, recognised by a private key and not by
 * its title, and takes it out again. group() finds or makes it, sets when it shows and prints, and
 * lists it in the default configuration, telling the changed callback which objects were edited.
 * beginContent() and endContent() bracket the drawing that belongs to the group. removeGroups()
 * undoes the catalog part and leaves page content and resources to its caller.
 */
#include "stamp/pages/WatermarkLayer.h"

#include <qpdf/QPDF.hh>
#include <vector>

namespace WatermarkLayer {
namespace {

// Marks both the group and the stamp forms. Files already stamped carry this key, so with another
// spelling their stamps would no longer be recognised.
const char *const brindleKey = "/BrindleWatermark";

QPDFObjectHandle name(const char *text)
{
    return QPDFObjectHandle::newName(text);
}

// The array under key of dictionary, made when missing or no array.
QPDFObjectHandle arrayAt(QPDFObjectHandle dictionary, const char *key, const Changed &changed)
{
    QPDFObjectHandle array = dictionary.getKey(key);
    if (!array.isArray()) {
        // Handles share their object: what is appended through the returned array later lands in
        // the dictionary as well.
        array = QPDFObjectHandle::newArray();
        dictionary.replaceKey(key, array);
        changed(dictionary);
    }
    return array;
}

// Works as arrayAt() does, for a dictionary: a value of another type is replaced, and the holder
// is reported only when that happens.
QPDFObjectHandle dictionaryAt(QPDFObjectHandle dictionary, const char *key, const Changed &changed)
{
    QPDFObjectHandle inner = dictionary.getKey(key);
    if (!inner.isDictionary()) {
        inner = QPDFObjectHandle::newDictionary();
        dictionary.replaceKey(key, inner);
        changed(dictionary);
    }
    return inner;
}

bool contains(QPDFObjectHandle array, QPDFObjectHandle object)
{
    if (!array.isArray())
        return false;
    // Objects are compared by number, so direct items are passed over: they have none and would
    // look equal to one another.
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
    // Backwards, so that erasing does not shift items still to be looked at: in [A, ours, B],
    // erasing at 1 leaves A at 0.
    for (int at = array.getArrayNItems() - 1; at >= 0; --at) {
        QPDFObjectHandle item = array.getArrayItem(at);
        if (isBrindleGroup(item)) {
            array.eraseItem(at);
            removed = true;
        } else if (item.isArray()) {
            removed = removeFrom(item, changed) || removed;
        }
    }
    // The outer array is reported even when only a nested one lost an item, since a direct nested
    // array is written as part of it.
    if (removed)
        changed(array);
    return removed;
}

// Stamping a file a second time reuses the group, which must not be listed twice.
void appendOnce(QPDFObjectHandle array, QPDFObjectHandle group, const Changed &changed)
{
    if (contains(array, group))
        return;
    array.appendItem(group);
    changed(array);
}

// The application dictionaries that make a viewer apply the group's usage
// when it shows and when it prints.
void addAutomaticStates(QPDFObjectHandle config, QPDFObjectHandle group, const Changed &changed)
{
    QPDFObjectHandle states = arrayAt(config, "/AS", changed);
    for (const char *event : {"/View", "/Print"}) {
        bool present = false;
        for (QPDFObjectHandle state : states.aitems())
            present = present
                      || (state.isDictionary() && state.getKey("/Event").isNameAndEquals(event)
                          && contains(state.getKey("/OCGs"), group));
        // A state for the same event that names other groups only is left alone, and ours gets one
        // of its own beside it.
        if (present)
            continue;
        QPDFObjectHandle state = QPDFObjectHandle::newDictionary();
        state.replaceKey("/Event", name(event));
        state.replaceKey("/OCGs", QPDFObjectHandle::newArray({group}));
        // The category names the usage entry to apply: the "/View" event reads the /View part that
        // setUsage() writes, and "/Print" the /Print part.
        state.replaceKey("/Category", QPDFObjectHandle::newArray({name(event)}));
        states.appendItem(state);
        changed(states);
    }
}

// PrintOnly gives view off and print on, ViewOnly the reverse, and any other value turns both on.
// The whole /Usage is replaced, so nothing of an earlier stamping's choice remains.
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

// The type of the mark is tested before its value is read, so a file with something else under the
// key is simply not ours.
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
    QPDFObjectHandle properties = dictionaryAt(root, "/OCProperties", changed);
    QPDFObjectHandle groups = arrayAt(properties, "/OCGs", changed);
    QPDFObjectHandle found;
    // Only an indirect group is reused, because appendOnce() and contains() know a group by its
    // object number.
    for (QPDFObjectHandle item : groups.aitems())
        if (item.isIndirect() && isBrindleGroup(item)) {
            found = item;
            break;
        }
    if (found.isInitialized()) {
        // Reported although it exists already, because setUsage() below rewrites its /Usage.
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

    QPDFObjectHandle config = dictionaryAt(properties, "/D", changed);
    appendOnce(arrayAt(config, "/Order", changed), found, changed);
    // Shown at opening unless it is for print only.
    const bool shows = usage != LayerUsage::PrintOnly;
    // The group leaves the opposite list first; a file stamped for print only and now for both
    // moves from /OFF to /ON instead of standing in both. A missing list is no array and is
    // skipped.
    removeFrom(config.getKey(shows ? "/OFF" : "/ON"), changed);
    appendOnce(arrayAt(config, shows ? "/ON" : "/OFF", changed), found, changed);
    addAutomaticStates(config, found, changed);
    // A direct object is written with the object that holds it: every holder
    // on the way down is told, whatever was edited inside it.
    for (QPDFObjectHandle edited : {root, properties, groups, config, config.getKey("/Order"), config.getKey("/ON"),
                                    config.getKey("/OFF"), config.getKey("/AS")})
        changed(edited);
    return found;
}

// The name brings its own slash: "/W" gives "/OC /W BDC", the form in which StampRemoval looks for
// it.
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
    // Counted before anything is edited, so a document without our groups is returned untouched.
    for (QPDFObjectHandle item : groups.isArray() ? groups.getArrayAsVector() : std::vector<QPDFObjectHandle>())
        count += isBrindleGroup(item) ? 1 : 0;
    if (count == 0)
        return 0;
    removeFrom(groups);

    // The default configuration and the alternatives can each list the group, so all are cleaned.
    std::vector<QPDFObjectHandle> configs{properties.getKey("/D")};
    if (properties.getKey("/Configs").isArray())
        for (QPDFObjectHandle config : properties.getKey("/Configs").aitems())
            configs.push_back(config);
    for (QPDFObjectHandle config : configs) {
        if (!config.isDictionary())
            continue;
        // Absent keys are no arrays and do nothing. /RBGroups holds arrays of groups, which
        // removeFrom() reaches by recursion.
        for (const char *key : {"/ON", "/OFF", "/Order", "/Locked", "/RBGroups"})
            removeFrom(config.getKey(key));
        QPDFObjectHandle states = config.getKey("/AS");
        if (!states.isArray())
            continue;
        for (int at = states.getArrayNItems() - 1; at >= 0; --at) {
            QPDFObjectHandle state = states.getArrayItem(at);
            // A state that did not name our group is kept, even if its list is empty.
            if (!state.isDictionary() || !removeFrom(state.getKey("/OCGs")))
                continue;
            // A state that named our group alone applies to nothing now.
            if (state.getKey("/OCGs").isArray() && state.getKey("/OCGs").getArrayNItems() == 0)
                states.eraseItem(at);
        }
        if (states.getArrayNItems() == 0)
            config.removeKey("/AS");
    }
    // Other layers in the document keep /OCProperties; it goes only when ours were the last.
    if (!groups.isArray() || groups.getArrayNItems() == 0)
        root.removeKey("/OCProperties");
    return count;
}

} // namespace WatermarkLayer
