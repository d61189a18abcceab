/*
 * Lets a user edit a report on a design surface, and loads, saves, prints and previews it. A
 * TDesignSurface shows the report's objects as widgets; a TDesignerHook on it reports presses,
 * double clicks and changes, and the inspector edits the object pressed last. That object and the
 * press position, currentControl and LastPoint, steer the toolbar and the popup menu. Window,
 * inspector and menu are built once, while surface and hook are made anew for each report and must
 * be gone before their report is. Edits set m_modified, which decides whether closing or loading
 * asks first.
 */
#include "reportlib/designer/design_form.h"

#include "reportlib/designer/design_hook.h"
#include "reportlib/designer/design_surface.h"
#include "reportlib/designer/name_maps.h"
#include "reportlib/designer/property_inspector.h"
#include "reportlib/model/qr_controls.h"

#include "reportlib/format/content_loader.h"
#include "reportlib/format/design_file_writer.h"
#include "reportlib/preview/page_view.h"
#include "reportlib/preview/preview_form.h"
#include "reportlib/format/report_messages.h"
#include "reportlib/render/report_output.h"
#include "reportlib/format/xml_values.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QMetaProperty>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace kest {

// With the host in /opt/app, "a.xml" becomes "/opt/app/a.xml". A name with either slash is
// returned unchanged, and so is a blank one, which then fails the file test in LoadDesignFile.
QString ResolveDefinitionPath(const QString& path) {
    if (path.trimmed().isEmpty() || path.contains(QLatin1Char('\\')) || path.contains(QLatin1Char('/'))) return path;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + path;
}

TDesignForm::TDesignForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DesignForm"));
    setWindowTitle(QStringLiteral("打印设计"));
    // The hook captures this and is itself a member, so it does not outlive the form it reports
    // to.
    ReadHooks.pictureFailed = [this](const QString& text) {
        ShowReportMessage(this, text, QStringLiteral("错误"), MessageIcon::Critical);
    };
    NewReportForm(std::make_unique<TReportfrm>());
}

// The hook works on the surface and goes first. The surface is deleted here, while m_reportfrm
// still exists; left to Qt's deletion of child widgets it would outlive the report it shows.
TDesignForm::~TDesignForm() {
    tmphook.reset();
    delete m_surface;
}

// Nothing may keep pointing into the old report form.
bool TDesignForm::NewReportForm(std::unique_ptr<TReportfrm> form) {
    // Also the return value: it tells LoadDesignFile that a surface was taken down and has to be
    // built again for the new report.
    const bool designing = m_surface != nullptr;
    if (designing) {
        m_inspector->Clear();
        // The inspector lets go of the hook before tmphook is reset, or it would keep a pointer to
        // a deleted one.
        m_inspector->SetDesigner(nullptr);
        currentControl = nullptr;
        ClipBoardControl = nullptr;
        tmphook.reset();
        delete m_surface;
        // StartDesign takes a non-null m_surface as a sign that designing is already under way, so
        // the pointer must not stay set.
        m_surface = nullptr;
    }
    m_reportfrm = std::move(form);
    return designing;
}

// The file is read into a report of its own first, so that one that cannot
// be read leaves the report being designed as it was.
void TDesignForm::LoadDesignFile(const QString& path) {
    const QString resolved = ResolveDefinitionPath(path);
    if (!QFileInfo(resolved).isFile()) {
        // With no path left, the next save asks for one.
        CurrentXmlFile.clear();
        return;
    }
    CurrentXmlFile = resolved;
    auto form = std::make_unique<TReportfrm>();
    // The reader gets a copy of the list, emptied if there is one and absent if there is none.
    // DbFieldlist takes the result only after Load has returned, so an exception leaves the old
    // names in place.
    std::optional<QStringList> fields = DbFieldlist;
    if (fields) fields->clear();
    DesignFileReader(*form, fields, ReadHooks).Load(LoadXmlFile(resolved));
    DbFieldlist = std::move(fields);
    // From here on nothing reads the file, and the finished report replaces the old one in a
    // single step.
    const bool designing = NewReportForm(std::move(form));
    m_modified = false;
    if (designing) StartDesign();
}

void TDesignForm::SaveDesignFile() {
    DesignFileWriter().Save(m_reportfrm->RepDesign(), CurrentXmlFile);
}

void TDesignForm::LoadDbFields(const QStringList& names) {
    // The namespace is spelled out because the member of the same name hides the free function.
    // The same holds for the content and design-field loaders below.
    kest::LoadDbFields(*m_reportfrm, names, WriteReportLog);
}

void TDesignForm::LoadContentFile(const QString& path) {
    kest::LoadContentFile(*m_reportfrm, path, WriteReportLog);
}

void TDesignForm::EmptyDataSet() {
    m_reportfrm->ds().EmptyTable();
}

void TDesignForm::CreateDesignFields(const QStringList& names) {
    kest::CreateDesignFields(*m_reportfrm, names);
}

void TDesignForm::print() {
    // A print failure ends here, logged and shown, so callers need no handling of their own.
    try {
        PrintOnDefaultPrinter(ReportRenderer(*m_reportfrm));
    } catch (const std::exception& e) {
        const QString reason = QString::fromStdString(e.what());
        WriteReportLog(QStringLiteral("Print Error ") + reason);
        ShowReportMessage(nullptr, reason, QStringLiteral("打印"), MessageIcon::Warning);
    }
}

// The preview belongs to the window the user is working in (this designer,
// or the caller's modal window), so that a modal owner does not lock it
// out; it keeps that owner usable as well.
void TDesignForm::Preview() {
    QWidget* owner = isVisible() ? this : QApplication::activeModalWidget();
    // The owner may delete the preview while the loop runs. The QPointer then turns null and the
    // delete at the end does nothing.
    QPointer<TPreviewForm> preview = new TPreviewForm(*m_reportfrm, owner);
    QEventLoop loop;
    connect(preview, &TPreviewForm::Closed, &loop, &QEventLoop::quit);
    // Without this connection a preview destroyed together with its owner would never send Closed,
    // and the loop would not end.
    connect(preview, &QObject::destroyed, &loop, &QEventLoop::quit);
    preview->show();
    preview->ZoomToFit();
    loop.exec();
    delete preview.data();
}

namespace {

const QString kTip = QStringLiteral("提示");

// What each control-box button makes: name prefix, size and whether it
// goes to the last press position.
struct ToolButton {
    const char* objectName;
    const char* caption;
    ControlKind kind;
    const char* prefix;
    int height;
    int width;
};

// This table drives both the toolbar and AddControl. Height stands before width, so 18, 100 is a
// control 18 high and 100 wide. The captions are UTF-8 and are read with fromUtf8.
constexpr ToolButton kToolButtons[] = {
    {"tbstatic", "静态文本", ControlKind::StaticText, "lbl", 18, 100},
    {"tbdynamic", "动态文本", ControlKind::DynamicText, "dbt", 18, 100},
    {"tbshape", "方框", ControlKind::Shape, "shp", 50, 100},
    {"tbimage", "图片", ControlKind::Picture, "Img", 100, 100},
    {"tbtable", "表格", ControlKind::QRPGrid, "Tbl", 100, 100},
    {"tbframeline", "框线", ControlKind::FrameLine, "Line", 100, 100},
    {"tbmemo", "多行文本", ControlKind::MultiText, "Mmo", 50, 150},
    {"tbsysvar", "系统变量", ControlKind::SysData, "sys", 50, 150},
};

// A kind without a button gets the first entry, so the reference is valid for any kind. Only
// prefix and size come from that entry; AddControl still creates the kind it was asked for.
const ToolButton& ButtonOf(ControlKind kind) {
    for (const ToolButton& button : kToolButtons)
        if (button.kind == kind) return button;
    return kToolButtons[0];
}

// Model properties that carry another name in the caption map.
const std::map<QString, QString>& PropertyAliases() {
    static const std::map<QString, QString> aliases{
        {QStringLiteral("Text"), QStringLiteral("Caption")},
        {QStringLiteral("Field"), QStringLiteral("DataField")},
        {QStringLiteral("PageSize"), QStringLiteral("PaperSize")},
        {QStringLiteral("XmlSysData"), QStringLiteral("Data")},
        {QStringLiteral("XmlExptText"), QStringLiteral("ExportAs")},
        {QStringLiteral("objectName"), QStringLiteral("Name")},
        {QStringLiteral("CellColor"), QStringLiteral("FirstCellColor")},
        {QStringLiteral("ColumnColor"), QStringLiteral("FirstColumnColor")},
        {QStringLiteral("RowColor"), QStringLiteral("FirstRowColor")},
    };
    return aliases;
}

// What the definition file does not keep is not offered: a band's place is
// the report's to decide, and the report's own place and size are the page's.
bool NotSaved(const QObject& instance, const QString& prop) {
    // For a band "Left" is held back and "Height" is not; for the report all four names are; for
    // any other object none is.
    static const QStringList place{QStringLiteral("Left"), QStringLiteral("Top")};
    static const QStringList placeAndSize{QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Width"),
                                          QStringLiteral("Height")};
    if (qobject_cast<const TQRBand*>(&instance)) return place.contains(prop);
    if (qobject_cast<const TQuickRep*>(&instance)) return placeAndSize.contains(prop);
    return false;
}

// The inspector asks with model names and the caption map knows other ones: "Field" is looked up
// as "DataField", while a name without an alias comes back unchanged.
QString AliasOf(const QString& name) {
    const auto it = PropertyAliases().find(name);
    return it == PropertyAliases().end() ? name : it->second;
}

// Closing the box with Escape counts as Cancel and gives false.
bool Confirm(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
    QMessageBox box(icon, kTip, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    return box.exec() == QMessageBox::Ok;
}

// Gives the object as a container if it is a band or the report, and null for a plain control.
// Null passes through as null, which AddControl relies on when ContainerForNew finds nothing.
TQRContainer* ContainerOf(QObject* object) {
    if (auto* band = qobject_cast<TQRBand*>(object)) return band;
    return qobject_cast<TQuickRep*>(object);
}

}  // namespace

int TDesignForm::ShowModal() {
    StartDesign();
    return exec();
}

// Does nothing while a surface exists, so ShowModal can be called after a load that has already
// restarted the design. The window is built on the first run only; later runs put a new surface
// into the same mainpanel.
void TDesignForm::StartDesign() {
    if (m_surface) return;
    if (!mainpanel) BuildWindow();
    m_surface = new TDesignSurface(*m_reportfrm);
    // The scroll area becomes the parent of the surface and would delete it on its own
    // destruction; the destructor and NewReportForm delete it earlier.
    mainpanel->setWidget(m_surface);
    tmphook = std::make_unique<TDesignerHook>(m_surface);
    m_inspector->SetDesigner(tmphook.get());
    tmphook->OnSwitchBand = [this](BandKind kind, bool on) { SwitchBand(kind, on); };
    connect(tmphook.get(), &TDesignerHook::MouseDown, this,
            [this](QWidget* sender, Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) {
                HookMouseDown(sender, button, pos);
            });
    connect(tmphook.get(), &TDesignerHook::DblClick, this, &TDesignForm::HookDblClick);
    // Changes made through the hook arrive here after the model has changed, so the surface is
    // laid out again before the inspector is told.
    connect(tmphook.get(), &TDesignerHook::Changed, this, [this] {
        m_surface->Relayout();
        m_inspector->Modified();
        SetModified();
    });
    // Acts as if the surface had been pressed at its top left, so currentControl, LastPoint and
    // the inspector are set for the new report the way a real press sets them.
    HookMouseDown(m_surface, Qt::LeftButton, QPoint(0, 0));
}

void TDesignForm::BuildWindow() {
    resize(1008, 558);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildTopPanel());
    auto* body = new QHBoxLayout;
    // Creates PageControl1 and m_inspector, so it has to run before the next line adds the one and
    // before StartDesign uses the other.
    BuildInspector();
    body->addWidget(PageControl1);
    mainpanel = new QScrollArea(this);
    mainpanel->setObjectName(QStringLiteral("mainpanel"));
    mainpanel->setBackgroundRole(QPalette::Dark);
    // The inspector has a fixed width, and the stretch of 1 gives the surface all the rest,
    // including what is freed when the inspector is folded.
    body->addWidget(mainpanel, 1);
    layout->addLayout(body, 1);
    BuildPopupMenu();
}

QWidget* TDesignForm::BuildTopPanel() {
    auto* Toppanel = new QWidget(this);
    Toppanel->setObjectName(QStringLiteral("Toppanel"));
    Toppanel->setFixedHeight(118);
    auto* row = new QHBoxLayout(Toppanel);
    row->setContentsMargins(0, 0, 0, 0);
    auto* PCSetting = new QTabWidget(Toppanel);
    PCSetting->setObjectName(QStringLiteral("PCSetting"));
    PCSetting->setFixedWidth(650);
    auto* TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* ToolBar1 = new QHBoxLayout(TabSheet1);
    for (const ToolButton& spec : kToolButtons) {
        auto* button = new QToolButton(TabSheet1);
        button->setObjectName(QLatin1String(spec.objectName));
        button->setText(QString::fromUtf8(spec.caption));
        button->setFixedSize(55, 35);
        // Captured by value, since the click comes long after this loop has ended.
        const ControlKind kind = spec.kind;
        connect(button, &QToolButton::clicked, this, [this, kind] { AddControl(kind); });
        ToolBar1->addWidget(button);
    }
    ToolBar1->addStretch();
    PCSetting->addTab(TabSheet1, QStringLiteral("控件箱"));
    row->addWidget(PCSetting);
    row->addWidget(BuildButtonPanel(), 1);
    return Toppanel;
}

// The buttons beside the control box; 初始化 and 加载设置 are there but
// hidden.
QWidget* TDesignForm::BuildButtonPanel() {
    // This panel has no layout, so each button sits at its own left, top, width and height. The
    // lowest edge is 87 + 25 = 112, inside the 118 of the top panel.
    auto* Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    const struct {
        const char* name;
        const char* caption;
        QRect place;
        void (TDesignForm::*click)();
        bool hand;
        bool hidden;
    } buttons[] = {
        {"btnsaveset", "保存设置", {16, 35, 75, 61}, &TDesignForm::btnsavesetClick, false, false},
        {"btnpreview", "预览", {103, 35, 75, 61}, &TDesignForm::Preview, true, false},
        {"btnAbout", "关于(&A)", {191, 35, 75, 61}, &TDesignForm::btnAboutClick, true, false},
        {"btnreset", "初始化", {272, 35, 75, 25}, &TDesignForm::btnresetClick, false, true},
        {"btnloadset", "加载设置", {272, 87, 75, 25}, &TDesignForm::btnloadsetClick, false, true},
    };
    for (const auto& spec : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(spec.caption), Panel1);
        button->setObjectName(QLatin1String(spec.name));
        button->setGeometry(spec.place);
        if (spec.hand) button->setCursor(Qt::PointingHandCursor);
        button->setHidden(spec.hidden);
        connect(button, &QPushButton::clicked, this, spec.click);
    }
    return Panel1;
}

void TDesignForm::btnAboutClick() {
    QMessageBox::about(this, QStringLiteral("About"), QStringLiteral("KestReport 报表设计"));
}

void TDesignForm::BuildInspector() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::West);
    PageControl1->setFixedWidth(255);
    m_inspector = new TPropertyInspector;
    m_inspector->SetSplitter(100);
    m_inspector->SetValuesColor(QColor(0, 128, 128));
    m_inspector->SetColor(QColor(0xC0, 0xE0, 0xE0));
    PageControl1->addTab(m_inspector, QStringLiteral("▲"));
    // tabBarClicked also fires for the tab that is already current. With a single tab, a signal
    // for a changed tab would not come.
    connect(PageControl1, &QTabWidget::tabBarClicked, this, [this](int) { PageControl1MouseDown(); });
    // A property is offered if its caption is known and the definition file keeps it. For a dotted
    // name only the last part is looked up, so "Font.Size" is searched as "Size", while NotSaved
    // gets the whole name. The caption found here is not used.
    m_inspector->OnFilterProp = [](QObject* instance, const QByteArray& prop) {
        const QString name = QString::fromLatin1(prop);
        QString caption;
        return FindDispName(AliasOf(name.section(QLatin1Char('.'), -1)), caption, PropCaptionMap()) &&
               !NotSaved(*instance, name);
    };
    // AliasOf returns a string of its own, so text can be the source of the lookup and its output
    // at once.
    m_inspector->OnGetCaption = [](PropTypeKind, QString& text) {
        FindDispName(AliasOf(text), text, PropCaptionMap());
    };
    m_inspector->OnGetValue = [](PropTypeKind type, QString& text) {
        // The set conversion is tried only if the plain one fails, and text keeps its value if
        // both do.
        QString shown;
        if (DisplayValueOf(type, text, shown) || DisplaySetValueOf(type, text, shown)) text = shown;
    };
    m_inspector->OnGetPickList = [](PropTypeKind type, QStringList& values) { return FillPickList(type, values); };
    m_inspector->OnModified = [this](const QByteArray& prop) {
        // A band is found by the kind in its name when the file is read.
        if (auto* band = qobject_cast<TQRBand*>(currentControl.data()); band && prop == "objectName") {
            const QString kind = QLatin1String(InfoOf(band->BandType()).baseName);
            // With a base name of "Detail", a band renamed to "Top1" becomes "Top1Detail", while
            // "mydetail" stays, because case is ignored.
            if (!band->objectName().contains(kind, Qt::CaseInsensitive)) {
                band->setObjectName(band->objectName() + kind);
                m_inspector->Modified();
            }
        }
        m_surface->SyncFromModel();
        m_surface->update();
        for (QWidget* child : m_surface->findChildren<QWidget*>()) child->update();
        SetModified();
    };
}

void TDesignForm::BuildPopupMenu() {
    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    // The name is the key by which the actions are found again below, so a name changed here has
    // to change there too. An empty name makes a separator.
    const std::pair<const char*, const char*> items[] = {{"itemdel", "删除"},   {"itemcopy", "复制"},
                                                         {"itempaste", "粘贴"}, {"", ""},
                                                         {"itemtop", "置顶"},   {"itemback", "置底"}};
    for (const auto& [name, caption] : items) {
        if (!*name) {
            pm1->addSeparator()->setObjectName(QStringLiteral("N1"));
            continue;
        }
        QAction* action = pm1->addAction(QString::fromUtf8(caption));
        action->setObjectName(QLatin1String(name));
    }
    // These two are kept as members because pm1Popup switches them on and off each time the menu
    // opens.
    itemcopy = pm1->findChild<QAction*>(QStringLiteral("itemcopy"));
    itempaste = pm1->findChild<QAction*>(QStringLiteral("itempaste"));
    connect(pm1->findChild<QAction*>(QStringLiteral("itemdel")), &QAction::triggered, this, &TDesignForm::itemdelClick);
    connect(itemcopy, &QAction::triggered, this, &TDesignForm::itemcopyClick);
    connect(itempaste, &QAction::triggered, this, &TDesignForm::itempasteClick);
    connect(pm1->findChild<QAction*>(QStringLiteral("itemtop")), &QAction::triggered, this, &TDesignForm::itemtopClick);
    connect(pm1->findChild<QAction*>(QStringLiteral("itemback")), &QAction::triggered, this,
            &TDesignForm::itembackClick);
}

// Any press on a hooked widget arrives here and sets the object that the inspector, the menu and
// the toolbar work on. A widget with no model object behind it is ignored and leaves the earlier
// choice standing.
void TDesignForm::HookMouseDown(QWidget* sender, Qt::MouseButton button, QPoint pos) {
    QObject* model = TDesignSurface::ModelOf(sender);
    if (!model) return;
    currentControl = model;
    // The focus goes to the parent of the pressed widget; the surface itself, or a widget without
    // a parent, takes it directly.
    QWidget* focus = sender->parentWidget() && sender != m_surface ? sender->parentWidget() : sender;
    focus->setFocus();
    // In the coordinates of the pressed widget, as the mapToGlobal call below shows. AddControl
    // and itempasteClick take it as a position.
    LastPoint = pos;
    if (button == Qt::RightButton) {
        // The report itself gets no menu. popup() returns at once, and the items later act on the
        // currentControl set above.
        if (!qobject_cast<TQuickRep*>(model)) {
            pm1Popup();
            pm1->popup(sender->mapToGlobal(pos));
        }
        return;
    }
    ShowInInspector(model);
}

void TDesignForm::ShowInInspector(QObject* object) {
    m_inspector->BeginUpdate();
    m_inspector->Clear();
    m_inspector->Add(object);
    m_inspector->EndUpdate();
}

// Only a picture control reacts to a double click. A cancelled dialog gives an empty path and
// changes nothing.
void TDesignForm::HookDblClick(QWidget* sender) {
    auto* image = qobject_cast<TQRImage*>(TDesignSurface::ModelOf(sender));
    if (!image) return;
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("图片 (*.jpg *.jpeg *.bmp *.png *.gif)"));
    if (!path.isEmpty() && LoadPicture(*image, path)) sender->update();
}

// A picture that cannot be read is said so; the image keeps its picture.
bool TDesignForm::LoadPicture(TQRImage& image, const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives no bytes, so it ends in the same message as an empty file
    // or one that does not decode.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QImage probe;
    if (bytes.isEmpty() || !probe.loadFromData(bytes)) {
        ShowReportMessage(this, QStringLiteral("无法加载图片：") + path, QStringLiteral("错误"), MessageIcon::Critical);
        return false;
    }
    // The image decoded above only proves that the bytes are a picture. The control gets the
    // file's bytes, so their encoding is kept.
    image.SetPicture(bytes);
    SetModified();
    return true;
}

void TDesignForm::pm1Popup() {
    // Bands cannot be copied. ClipBoardControl turns null by itself when the copied control is
    // deleted, and paste is then off.
    itemcopy->setEnabled(!qobject_cast<TQRBand*>(currentControl.data()));
    itempaste->setEnabled(!ClipBoardControl.isNull());
}

void TDesignForm::PageControl1MouseDown() {
    // Folds the inspector to a strip 20 wide or opens it to 255. It starts at 255, so the first
    // click folds it.
    PageControl1->setFixedWidth(PageControl1->width() == 20 ? 255 : 20);
}

// Finds where a new control goes: the current band or report, else the parent of the current
// control, else the Detail band. With a label selected, the new control lands in the label's band.
// If there is no Detail band either, the user is told and null is returned.
QObject* TDesignForm::ContainerForNew() {
    QObject* current = currentControl;
    if (current && !ContainerOf(current)) current = current->parent();
    if (!current) current = m_reportfrm->RepDesign().Band(BandKind::Detail);
    if (!current) ShowReportMessage(this, QStringLiteral("请先选择放置控件的区域"), kTip, MessageIcon::Information);
    return current;
}

// Looks at the controls the report finds, then at each band's own name and at the controls in it.
// Band names are compared without regard to case.
bool TDesignForm::NameTaken(const QString& name) const {
    const TQuickRep& report = m_reportfrm->RepDesign();
    if (report.FindControl(name)) return true;
    for (TQRBand* band : report.Bands())
        if (band->objectName().compare(name, Qt::CaseInsensitive) == 0 || band->FindControl(name)) return true;
    return false;
}

// Two controls made within one second would share the time-stamped name;
// the second then gets a name no other control can have.
TQRPrintable* TDesignForm::AddControl(ControlKind kind) {
    QObject* containerObject = ContainerForNew();
    TQRContainer* container = ContainerOf(containerObject);
    if (!container) return nullptr;
    const ToolButton& spec = ButtonOf(kind);
    const QString prefix = QLatin1String(spec.prefix);
    // The prefix and fourteen digits of local time, so a static text is called "lbl" and the
    // digits.
    QString name = prefix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    if (NameTaken(name)) name = UniqueName(prefix);
    auto* report = qobject_cast<TQuickRep*>(containerObject);
    // A control placed on the report itself goes through AddPageControl; one in a band goes
    // through the container's own AddControl. itemdelClick makes the same distinction when it
    // removes them.
    TQRPrintable* control = report ? report->AddPageControl(kind) : container->AddControl(kind);
    TQRBase& o = control->Object();
    o.setObjectName(name);
    // Only a static text goes to the last press. Other kinds start at Left 10 and keep the Top
    // they were created with.
    o.Left = kind == ControlKind::StaticText ? LastPoint.x() : 10;
    if (kind == ControlKind::StaticText) o.Top = LastPoint.y();
    o.Height = spec.height;
    o.Width = spec.width;
    if (auto* label = qobject_cast<TQRLabel*>(&o)) label->Text = QStringLiteral("静态文本");
    if (auto* text = qobject_cast<TQRTextBase*>(&o)) text->AutoSize = true;
    if (auto* image = qobject_cast<TQRImage*>(&o)) image->AutoSize = true;
    // The widget is made after the properties above are set, so it is built from the final values.
    // Attaching it to the hook is what makes its presses arrive in HookMouseDown.
    QWidget* widget = m_surface->AddControlWidget(*control, m_surface->WidgetOf(containerObject));
    tmphook->Attach(widget);
    SetModified();
    return control;
}

void TDesignForm::itemdelClick() {
    QObject* current = currentControl;
    // The report itself cannot be deleted. Only a band is asked about, since its controls go with
    // it.
    if (!current || qobject_cast<TQuickRep*>(current)) return;
    auto* band = qobject_cast<TQRBand*>(current);
    if (band) {
        QMessageBox box(QMessageBox::NoIcon, kTip, QStringLiteral("您确定要删除当前区域吗？"),
                        QMessageBox::Ok | QMessageBox::Cancel, this);
        if (box.exec() != QMessageBox::Ok) return;
    }
    // The view lets go first: the widget and the inspector point at the model object, which the
    // calls below remove.
    RemoveFromView(current);
    currentControl = nullptr;
    TQuickRep& report = m_reportfrm->RepDesign();
    if (band) {
        report.DisableBand(band->BandType());
        // The remaining bands have to be placed anew once one is gone.
        m_surface->Relayout();
    } else if (auto* control = dynamic_cast<TQRPrintable*>(current)) {
        if (current->parent() == &report)
            report.RemovePageControl(control);
        else if (auto* container = ContainerOf(current->parent()))
            container->RemoveControl(control);
    }
    SetModified();
}

// Nothing may point at an object about to go: its handles, its widget,
// the inspector.
void TDesignForm::RemoveFromView(QObject* object) {
    // A control counts as shown with its band, so its parent is compared as well. The break is
    // needed because Clear empties what this loop walks.
    for (QObject* shown : m_inspector->Objects()) {
        if (shown == object || shown->parent() == object) {
            m_inspector->Clear();
            break;
        }
    }
    if (QWidget* widget = m_surface->WidgetOf(object)) {
        tmphook->Deselect(widget);
        // Deleting the widget deletes its children too, so the hook has to drop each of them
        // before that.
        for (QWidget* child : widget->findChildren<QWidget*>()) tmphook->Deselect(child);
        delete widget;
    }
}

// A band switched on in the inspector comes empty, in its place among the
// bands; one switched off goes with its controls, as 删除 takes it.
void TDesignForm::SwitchBand(BandKind kind, bool on) {
    TQuickRep& report = m_reportfrm->RepDesign();
    if (on) {
        TQRBand* band = report.EnableBand(kind, QLatin1String(InfoOf(kind).baseName));
        // The new band widget is attached to the hook, or presses on it would go unseen.
        tmphook->Attach(m_surface->AddBandWidget(*band));
    } else if (TQRBand* band = report.Band(kind)) {
        RemoveFromView(band);
        report.DisableBand(kind);
        m_surface->Relayout();
    }
    SetModified();
}

void TDesignForm::itemcopyClick() {
    // Only a pointer is kept, not a copy. Changes made to the control after copying therefore show
    // up in the paste, and deleting it empties the clipboard.
    if (currentControl && dynamic_cast<TQRPrintable*>(currentControl.data())) ClipBoardControl = currentControl;
}

// The pasted control is a copy of the one copied, placed where the last
// press was.
void TDesignForm::itempasteClick() {
    auto* source = dynamic_cast<TQRPrintable*>(ClipBoardControl.data());
    if (!source) return;
    TQRPrintable* pasted = AddControl(source->Kind());
    if (!pasted) return;
    // AddControl has given the new control a free name. CopyProperties may overwrite it with the
    // source's name, so it is saved here and put back afterwards.
    const QString name = pasted->Object().objectName();
    CopyProperties(*ClipBoardControl, pasted->Object());
    pasted->Object().setObjectName(name);
    pasted->Object().Left = LastPoint.x();
    pasted->Object().Top = LastPoint.y();
    // The widget was built in AddControl, before the properties were copied, so it has to take
    // them over now.
    if (auto* widget = qobject_cast<TDesignControl*>(m_surface->WidgetOf(&pasted->Object()))) widget->SyncFromModel();
}

void TDesignForm::itemtopClick() {
    MoveInZOrder(true);
}

void TDesignForm::itembackClick() {
    MoveInZOrder(false);
}

void TDesignForm::MoveInZOrder(bool toFront) {
    auto* control = dynamic_cast<TQRPrintable*>(currentControl.data());
    // A band or the report is no printable control, so container stays null and nothing moves.
    auto* container = control ? ContainerOf(currentControl->parent()) : nullptr;
    if (!container) return;
    QWidget* widget = m_surface->WidgetOf(currentControl);
    // The widget order changes what is seen now, and MoveControl below changes the order in the
    // model. Both are needed to keep screen and report alike.
    toFront ? widget->raise() : widget->lower();
    if (container->MoveControl(control, toFront)) SetModified();
}

void TDesignForm::SetModified() {
    m_modified = true;
}

// The file written is the chosen folder and the chosen name up to its
// first "." with ".xml"; the overwrite question is asked for that file.
QString TDesignForm::AskSavePath() {
    QFileDialog savedlg(this);
    savedlg.setObjectName(QStringLiteral("savedlg"));
    savedlg.setAcceptMode(QFileDialog::AcceptSave);
    savedlg.setNameFilter(QStringLiteral("XML文件 (*.XML)"));
    // The dialog would ask about the name as typed, but SaveTargetOf may turn it into another
    // file, so its own question is off.
    savedlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (savedlg.exec() != QDialog::Accepted || savedlg.selectedFiles().isEmpty()) return {};
    const QString target = SaveTargetOf(savedlg.selectedFiles().first());
    if (QFileInfo::exists(target) &&
        !Confirm(this, QStringLiteral("%1 已存在。\n要替换它吗？").arg(QDir::toNativeSeparators(target)),
                 QMessageBox::Warning))
        return {};
    return target;
}

// "/d/list.v2.XML" becomes "/d/list.xml", and "/d/list" becomes "/d/list.xml" too.
QString SaveTargetOf(const QString& chosen) {
    const QFileInfo file(chosen);
    return file.absolutePath() + QLatin1Char('/') + file.fileName().section(QLatin1Char('.'), 0, 0) +
           QStringLiteral(".xml");
}

// Returns true only when the file has been written; m_modified stays set in every other case.
// MayDiscard passes false for confirm because its own question has been answered with Yes by then.
bool TDesignForm::Save(bool confirm) {
    if (CurrentXmlFile.trimmed().isEmpty()) CurrentXmlFile = AskSavePath();
    // Still blank means the save dialog was cancelled or the overwrite refused.
    if (CurrentXmlFile.trimmed().isEmpty()) return false;
    if (confirm && !Confirm(this, QStringLiteral("确定要保存吗？"), QMessageBox::Question)) return false;
    // Reached from button slots, where an exception must not pass into Qt's event loop.
    try {
        SaveDesignFile();
    } catch (const std::exception& e) {
        ShowReportMessage(this, QString::fromStdString(e.what()), QStringLiteral("错误"), MessageIcon::Critical);
        return false;
    }
    m_modified = false;
    ShowReportMessage(this, QStringLiteral("保存成功"), kTip, MessageIcon::Information);
    return true;
}

void TDesignForm::btnsavesetClick() {
    Save(true);
}

void TDesignForm::btnloadsetClick() {
    // Asked before the file dialog, because a successful load replaces the report with its unsaved
    // edits.
    if (!MayDiscard()) return;
    QFileDialog opendlg(this);
    opendlg.setObjectName(QStringLiteral("opendlg"));
    opendlg.setFileMode(QFileDialog::ExistingFile);
    opendlg.setNameFilter(QStringLiteral("Xml文件 (*.Xml)"));
    if (opendlg.exec() == QDialog::Accepted && !opendlg.selectedFiles().isEmpty())
        CurrentXmlFile = opendlg.selectedFiles().first();
    if (!QFileInfo(CurrentXmlFile).isFile()) return;
    try {
        // A path from the dialog is absolute, so ResolveDefinitionPath leaves it alone. The load
        // also rebuilds the surface for the new report.
        LoadDesignFile(CurrentXmlFile);
    } catch (const std::exception& e) {
        ShowReportMessage(this, QString::fromStdString(e.what()), QStringLiteral("错误"), MessageIcon::Critical);
    }
}

// Shows one message for each item of the report and changes nothing. The namespace is cut off, so
// "kest::TQRLabel" is shown as "TQRLabel" with the object's name after the colon.
void TDesignForm::btnresetClick() {
    for (QObject* child : m_reportfrm->RepDesign().Items()) {
        const QString className = QString::fromLatin1(child->metaObject()->className()).section(QStringLiteral("::"), -1);
        ShowReportMessage(this, className + QLatin1Char(':') + child->objectName(), kTip, MessageIcon::Information);
    }
}

// True means the caller may go on. No gives up the edits and Cancel stops the caller; Yes depends
// on the save, so a failed or cancelled save also keeps the report open.
bool TDesignForm::MayDiscard() {
    if (!m_modified) return true;
    QMessageBox box(QMessageBox::Question, kTip, QStringLiteral("报表已修改，确定要保存吗？"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    const int answer = box.exec();
    if (answer == QMessageBox::Cancel) return false;
    if (answer == QMessageBox::No) return true;
    return Save(false);
}

// QDialog sends both Escape and the window's close button through reject, so this one test covers
// each way of closing. Refusing leaves the exec in ShowModal running.
void TDesignForm::reject() {
    if (MayDiscard()) QDialog::reject();
}

}  // namespace kest
