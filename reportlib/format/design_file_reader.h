#pragma once
// Reads a report definition file into a report form. The steps follow the
// file's parts: page settings, band elements, their Childs, one reader per
// control kind.
#include "reportlib/model/qr_controls.h"
#include "reportlib/model/report_names.h"
#include "reportlib/model/reportfrm.h"

#include <QDateTime>
#include <QDomElement>
#include <QStringList>

#include <functional>
#include <optional>

namespace kest {

struct ReaderHooks {
    // Shows why a stored picture could not be loaded.
    std::function<void(const QString&)> pictureFailed;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

class DesignFileReader {
public:
    // DbFieldlist is the designer's list of data fields, created by the
    // first dynamic text.
    DesignFileReader(TReportfrm& form, std::optional<QStringList>& dbFieldlist, ReaderHooks hooks);

    // Reads the document into the form, whose bands are all switched off
    // first. Throws std::runtime_error for malformed files and values.
    void Load(const QDomDocument& doc);

    void LoadPageSet(const QDomElement& element);
    void LoadFont(TQRStyledBase& target, const QDomElement& element);
    void LoadFrame(TQRFramedBase& target, const QDomElement& element);
    void LoadBandElement(BandKind kind, const QDomElement& element);
    void LoadBandChilds(TQRContainer& container, const QDomElement& childs);
    // One control element into the container; nothing when its CtrlType is
    // missing or unknown.
    void LoadChild(TQRContainer& container, const QDomElement& element);

private:
    void LoadStaticText(TQRLabel& control, const QDomElement& e);
    void LoadDynamicText(TQRDBText& control, const QDomElement& e);
    void LoadPicture(TQRImage& control, const QDomElement& e);
    void LoadShape(TQRShape& control, const QDomElement& e);
    void LoadQRPGrid(TQRPGrid& control, const QDomElement& e);
    void LoadFrameLine(TQRFrameline& control, const QDomElement& e);
    void LoadMultiText(TQRMemo& control, const QDomElement& e);
    void LoadSysData(TQRSysData& control, const QDomElement& e);
    void LoadTextLook(TQRTextBase& control, const QDomElement& e);
    void LoadGeometry(TQRBase& control, const QDomElement& e, int defaultHeight, int defaultWidth);
    void AssignName(TQRContainer& container, TQRPrintable& control, const QDomElement& e);

    TReportfrm& m_form;
    std::optional<QStringList>& m_dbFieldlist;
    ReaderHooks m_hooks;
};

// Whether text is the name of a definition element.
std::optional<BandKind> BandKindOfElement(const QString& element);

}  // namespace kest
