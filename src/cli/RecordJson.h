#pragma once

#include "platform/PropertyList.h"

#include <QByteArray>

// A template record as one JSON object: the canonical keys first, in their
// order, then any other keys in file order; fonts and colours decoded.
namespace RecordJson {

QByteArray toJson(const PlistDictionary &record);

} // namespace RecordJson
