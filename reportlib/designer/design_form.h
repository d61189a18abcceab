#pragma once
// The designer window: owns the report form of one library call and the
// operations on it (definition file, fields, content, print, preview).
// Shown, it lays the report out for editing: control box, bands, grab
// handles, the property inspector, clipboard and saving.
#include "reportlib/format/design_file_reader.h"
#include "reportlib/model/reportfrm.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <optional>

class QMenu;
class QAction;
class QScrollArea;
class QTabWidget;

namespace kest {

class TDesignerHook;
class TDesignSurface;
class TPropertyInspector;
class TQRImage;
class TQRPrintable;

class TDesignForm : public QDialog {
    Q_OBJECT
public:
    explicit TDesignForm(QWidget* parent = nullptr);
    ~TDesignForm() override;

    TReportfrm& Reportfrm() { return *m_reportfrm; }
    QString CurrentXmlFile;
    std::optional<QStringList> DbFieldlist;
    ReaderHooks ReadHooks;

    // The definition at path (relative names are beside the host program);
    // a missing file leaves the report as it is and CurrentXmlFile empty.
    void LoadDesignFile(const QString& path);
    // Writes the report to CurrentXmlFile.
    void SaveDesignFile();
    void LoadDbFields(const QStringList& names);
    void LoadContentFile(const QString& path);
    void EmptyDataSet();
    void CreateDesignFields(const QStringList& names);

    // Prints at once on the default printer; a failure is logged as
    // "Print Error ..." and shown, never passed on.
    void print();
    // Shows the preview and returns when the user has closed it.
    void Preview();
    // The designer, modal; returns when the user closes it.
    int ShowModal();
    // Builds the design window and starts design without showing it.
    void StartDesign();

    // The parts of the running designer.
    TDesignSurface* Surface() const { return m_surface; }
    TDesignerHook* Hook() const { return tmphook.get(); }
    TPropertyInspector* Inspector() const { return m_inspector; }
    QMenu* PopupMenu() const { return pm1; }
    QObject* CurrentControl() const { return currentControl; }
    QObject* ClipBoard() const { return ClipBoardControl; }
    bool IsModified() const { return m_modified; }

    // The control box: a new control of the kind in the current container.
    TQRPrintable* AddControl(ControlKind kind);
    void itemdelClick();
    void itemcopyClick();
    void itempasteClick();
    void itemtopClick();
    void itembackClick();
    void btnsavesetClick();
    // Replaces the report by a definition chosen in the open dialog (the
    // current file again when the dialog is cancelled).
    void btnloadsetClick();
    // Names every child of the report, one message each.
    void btnresetClick();
    // The picture of the file for the image; false (and said) when the
    // file holds none.
    bool LoadPicture(TQRImage& image, const QString& path);

    // Closing by any way (Esc, the window's close box) asks here, once.
    void reject() override;

private:
    // Takes form as the report; true when the old one was being designed,
    // so the caller shows the new one.
    bool NewReportForm(std::unique_ptr<TReportfrm> form);
    void BuildWindow();
    QWidget* BuildTopPanel();
    QWidget* BuildButtonPanel();
    void btnAboutClick();
    void BuildInspector();
    void BuildPopupMenu();
    void HookMouseDown(QWidget* sender, Qt::MouseButton button, QPoint pos);
    void HookDblClick(QWidget* sender);
    void pm1Popup();
    void PageControl1MouseDown();
    void ShowInInspector(QObject* object);
    void RemoveFromView(QObject* object);
    void SwitchBand(BandKind kind, bool on);
    QObject* ContainerForNew();
    bool NameTaken(const QString& name) const;
    void MoveInZOrder(bool toFront);
    void SetModified();
    // Asks about unsaved changes; true when the report may be closed or
    // replaced.
    bool MayDiscard();
    // True when the definition was written; confirm asks first.
    bool Save(bool confirm);
    QString AskSavePath();

    std::unique_ptr<TReportfrm> m_reportfrm;
    std::unique_ptr<TDesignerHook> tmphook;
    TDesignSurface* m_surface = nullptr;
    TPropertyInspector* m_inspector = nullptr;
    QScrollArea* mainpanel = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QMenu* pm1 = nullptr;
    QAction* itemcopy = nullptr;
    QAction* itempaste = nullptr;
    QPointer<QObject> currentControl;
    QPointer<QObject> ClipBoardControl;
    QPoint LastPoint;
    bool m_modified = false;
};

// The file a name chosen in the save dialog is written to: its folder and
// its name up to the first "." with ".xml".
QString SaveTargetOf(const QString& chosen);

// A definition path as the library resolves it: a non-blank name without
// any "\" or "/" lies beside the host program.
QString ResolveDefinitionPath(const QString& path);

}  // namespace kest
