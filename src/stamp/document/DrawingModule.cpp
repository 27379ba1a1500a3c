// The drawing's module (StampDrawing): the functions of StampGeneration,
// PageTextStamps and DecodedTemplate that draw, for the programs that load
// them only when a stamp must be drawn.
#include "model/TextStyle.h"
#include "stamp/document/StampDrawing.h"
#include "stamp/document/StampGeneration.h"

#include <QGuiApplication>

namespace {

std::unique_ptr<QCoreApplication> guiApplication(int &argc, char **argv)
{
    // Fonts and painting, never a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

const StampDrawing::Module drawing{
    StampGeneration::drawStampDocuments,
    [](const TemplateValues &values) { return DecodedTemplate(values); },
    StampGeneration::textStampArea,
    PageTextStamps::make,
    guiApplication,
};

} // namespace

extern "C" Q_DECL_EXPORT const StampDrawing::Module *brindleStampDrawing(Diagnostics::Sink report)
{
    Diagnostics::setSink(report);
    return &drawing;
}
