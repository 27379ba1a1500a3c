#pragma once

#include "util/Result.h"

#include <QString>

// The engine's messages on standard error, which no caller is told of (a
// missing font, a page it could not draw on): every one goes through
// report(), so that a program can write them its own way.
//
// Their wording stays as it is, odd English included ("Can't create
// PDFContext for output file!"): tests and users' scripts match these lines
// on standard error, so a reworded message breaks them silently. A new
// message may be worded freely; an existing one is changed only together
// with what pins it.
namespace Diagnostics {

// Writes message, without its closing line break, as one line (or one per
// line it holds) to standard error, or hands it to the sink set.
void report(const QString &message);

// Reports message and gives the failure with reason, which is what the
// caller is told: the message stays as it has always been worded.
Failure reported(Failure::Kind kind, const char *message, const QString &reason);

// Called, from any thread, for every message in place of writing it; the
// default writer again for nullptr. Set before any work starts.
using Sink = void (*)(const QString &message);
void setSink(Sink sink);

} // namespace Diagnostics
