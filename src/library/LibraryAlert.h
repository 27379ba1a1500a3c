#pragma once

#include <QString>

// An alert a library command asks the window to show, with an "OK" button.
// The title is empty for a missing selection and "Information" for a
// refused template name.
struct LibraryAlert
{
    QString title;
    QString message;

    bool operator==(const LibraryAlert &) const = default;
};
