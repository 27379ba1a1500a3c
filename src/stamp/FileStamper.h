#pragma once

#include "model/DecodedTemplate.h"
#include "model/PageSelection.h"
#include "stamp/document/StampFiles.h"
#include "stamp/pages/PageCompositing.h"
#include "util/Result.h"

#include <QString>

// Stamps one source file as a batch job does: the text stamp, the picture
// stamp, or both through the intermediate file (picture over text). Turned
// pages are stood upright while they are stamped; no upright copy of the
// source is written first. The job's stamp documents in files must have been
// generated from stamp. A template with neither a text nor a picture fails.
// The file name "{FILENAME}" stands for is always the source's.
Result<Stamped> stampFile(const QString &source, const QString &output, const DecodedTemplate &stamp,
                          const StampFiles &files, const PageSelection &pageRange, StampOptions options = {});

// The same after taking Brindle's earlier (removable) stamps out of the
// source (into a scratch copy), so the output carries this template's stamp
// alone. A source with a fixed stamp fails.
Result<Stamped> restampFile(const QString &source, const QString &output, const DecodedTemplate &stamp,
                            const StampFiles &files, const PageSelection &pageRange, StampOptions options = {});
