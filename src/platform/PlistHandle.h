#pragma once

#include <memory>
#include <plist/plist.h>

// Owns a libplist node tree and frees it with plist_free.
struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistHandle = std::unique_ptr<void, PlistFree>;
