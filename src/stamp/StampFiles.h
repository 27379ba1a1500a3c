#pragma once

#include <QString>

// The scratch files of stamping. They keep their traditional names but live
// in the process's private temporary folder, never in the shared /tmp.
namespace StampFiles {

QString textStampPath();       // "tstamp.pdf"
QString imageStampPath();      // "istamp.pdf"
QString normalisedInputPath(); // ".brindlenewinput.pdf"
QString intermediatePath();    // ".brindle.pdf"

} // namespace StampFiles
