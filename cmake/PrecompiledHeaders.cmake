# Precompiled headers for the targets of many sources: most of each source's
# compile is parsing Qt and qpdf, which a clean build (CI's every run) then
# does once per target. Not under a compiler launcher: ccache caches no
# compile that reads a precompiled header unless told to be sloppy about it,
# and a cached build gains more from ccache.
# Qt Core's alone, for the targets that link no Qt Gui; BRINDLE_QT_PCH adds
# Qt Gui's.
set(BRINDLE_QTCORE_PCH
  <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QString> <QStringList>
  <algorithm> <functional> <memory> <optional> <vector>)
set(BRINDLE_QT_PCH ${BRINDLE_QTCORE_PCH} <QImage> <QPainter>)
set(BRINDLE_QPDF_PCH <qpdf/QPDF.hh> <qpdf/QPDFObjectHandle.hh> <qpdf/QPDFPageDocumentHelper.hh>
  <qpdf/QPDFPageObjectHelper.hh>)
set(BRINDLE_WIDGETS_PCH <QAction> <QLabel> <QLineEdit> <QMainWindow> <QPushButton> <QWidget>)

set(BRINDLE_PCH ON)
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(BRINDLE_PCH OFF)
endif()

# brindle_use_pch(TARGET HEADERS...)
function(brindle_use_pch target)
  if(BRINDLE_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# brindle_reuse_pch(TARGET FROM): a target of the same flags takes FROM's
# precompiled header instead of building one of its own.
function(brindle_reuse_pch target from)
  if(BRINDLE_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
