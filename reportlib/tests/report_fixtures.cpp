/*
 * Supplies what the report tests share: one Qt application per process, file access below the test
 * data folder, a text dump of a report model, generated content files, and input sent to widgets
 * the way a user gives it. Helpers that read or write fixture files or drive the inspector throw
 * std::runtime_error when a step fails, so a test stops there instead of going on in a wrong
 * state. The inspector helpers build on each other: a row is wheeled into view and clicked, the
 * in-place editor's button then opens its list, and an entry of that list is clicked. Message
 * boxes are answered from a timer, because a modal box holds up the code that opened it while its
 * own event loop still runs timers.
 */
#include "reportlib/tests/report_fixtures.h"

#include "reportlib/model/qr_controls.h"
#include "remotedata/text/text_codec.h"

#include "testing/user_steps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QToolButton>
#include <QWheelEvent>
#include <QDate>
#include <QFile>
#include <QMetaProperty>
#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>

namespace kesttest {

namespace {
QApplication* g_app = nullptr;
}

// QApplication keeps a reference to argc and uses the argv strings for its whole life, so these
// are static instead of locals that would end with this call.
void QtEnvironment::SetUp() {
    static int argc = 1;
    static char name[] = "kestreport_test";
    static char* argv[] = {name, nullptr};
    g_app = new QApplication(argc, argv);
}

void QtEnvironment::TearDown() {
    delete g_app;
    g_app = nullptr;
}

// Registration happens during static initialisation, before main. googletest owns the environment
// from here on and deletes it, so it must be made with new and not be deleted elsewhere.
static ::testing::Environment* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

QString FixturePath(const QString& name) {
    return QStringLiteral(CORVA_TEST_DATA_DIR "/fixtures/") + name;
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

// Only the number 1 switches the mode on; an unset variable or a text such as "true" reads as 0.
bool UpdatingGoldens() {
    return qEnvironmentVariableIntValue("KEST_UPDATE_GOLDEN") == 1;
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.write(bytes);
}

namespace {

void DumpObject(const QObject& object, QStringList& out, bool withName) {
    const QMetaObject* meta = object.metaObject();
    QString line = QLatin1String(meta->className());
    if (withName) line += QLatin1Char(' ') + object.objectName();
    // Starting past QObject's own properties leaves out objectName, which is added above only
    // where asked for. Properties inherited from classes between QObject and the object's class
    // are still included.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(&object);
        // QVariant's plain toString would lose a list of several strings and damage binary data. A
        // list is joined, so "a" and "b" give a|b, and bytes are written as Base64, so that two
        // pictures differ in the dump whenever their bytes differ.
        QString text = value.typeId() == QMetaType::QStringList  ? value.toStringList().join(QStringLiteral("|"))
                       : value.typeId() == QMetaType::QByteArray ? QString::fromLatin1(value.toByteArray().toBase64())
                                                                 : value.toString();
        line += QStringLiteral(" %1=%2").arg(QLatin1String(property.name()), text);
    }
    out << line;
}

}  // namespace

QStringList DumpModel(const kest::TReportfrm& form) {
    QStringList out;
    const kest::TQuickRep& report = form.RepDesign();
    DumpObject(report, out, false);
    for (QObject* item : report.Items()) {
        // Items holds bands and controls placed directly on the page side by side. The cast is
        // null for the latter, which are dumped with their name and have no children to follow.
        const auto* band = qobject_cast<const kest::TQRBand*>(item);
        DumpObject(*item, out, !band);
        if (!band) continue;
        for (const kest::TQRPrintable* control : band->Controls()) DumpObject(control->Object(), out, true);
    }
    return out;
}

QByteArray SalesContent(int rows) {
    // Real part numbers, kept beside the tests so that the golden pages
    // never change with the shared data.
    static const QStringList parts = QString::fromUtf8(ReadBytes(FixturePath(QStringLiteral("parts.txt"))))
                                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><Root>"
        "<MycompanyName>深圳市科斯特电子有限公司</MycompanyName><Customer>上海华联电子</Customer>"
        "<Remark>请于三日内付款#13#10谢谢合作</Remark><Records>";
    // The values follow from the row number alone, so equal row counts give equal files. Row 1 has
    // quantity 20, price 1.50 and amount 30.00; row 7 starts the prices again at 0.50 with
    // quantity 80 and amount 40.00. Part numbers repeat when rows outnumber them, which needs at
    // least one line in parts.txt. They are escaped because a & or < would break the XML.
    for (int i = 0; i < rows; ++i) {
        const QString model = parts.at(i % parts.size()).toHtmlEscaped();
        xml += QStringLiteral(
                   "<Record><pmodel>%1</pmodel><pproduct>TI</pproduct><pquantity>%2</pquantity>"
                   "<pprice>%3</pprice><pamount>%4</pamount></Record>")
                   .arg(model)
                   .arg((i + 1) * 10)
                   .arg(QString::number(0.5 + i % 7, 'f', 2))
                   .arg(QString::number((i + 1) * 10 * (0.5 + i % 7), 'f', 2))
                   .toUtf8();
    }
    xml += "</Records></Root>";
    return xml;
}

LoadedReport::LoadedReport(const QString& path) {
    // Cleared before the load, because a picture that cannot be decoded is reported through this
    // hook while the file is being read.
    form.ReadHooks.pictureFailed = nullptr;
    form.LoadDesignFile(path);
}

QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Waits at most a minute. A program that could not be started gives an empty string here, not
    // an exception, so callers check HavePdfTools first.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool HavePdfTools() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QStringList DailyLogLines() {
    const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                         QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
    QFile file(path);
    // A day without a log file counts as a log without lines. The file holds ANSI text, which is
    // converted before the split.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const std::string utf8 = rd::Utf8FromAnsi(file.readAll().toStdString());
    return QString::fromStdString(utf8).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // Both branches deliver their events before they return, so mixed text such as "A1中"
        // arrives in order: two key clicks, then one commit.
        if (c.unicode() < 0x80) {
            QTest::keyClicks(widget, QString(c));
            continue;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(widget, &commit);
    }
}

MessageAnswers::MessageAnswers() {
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Look(); });
    // Polls every 5 ms for as long as the object lives, so it has to exist before the action that
    // opens a box.
    m_timer.start(5);
}

void MessageAnswers::Look() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The timer fires again before an answered box has closed. Without this mark the same box
    // would be noted twice in seen and would use up the answer queued for the next one.
    if (!box || box->property("answered").toBool()) return;
    box->setProperty("answered", true);
    seen << box->windowTitle() + QLatin1Char('|') + box->text();
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    // With no answer queued the box is answered with OK.
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    // Null when the box has no such button; the box is then ended with the answer as its result.
    QAbstractButton* button = box->button(answer);
    // The click waits for the next pass of the event loop, so that this function has returned
    // before the box closes. With the box as context, the call is dropped if the box is destroyed
    // first.
    QTimer::singleShot(0, box, [box, button, answer] {
        if (button)
            button->click();
        else
            box->done(answer);
    });
}

kest::TPropsPageInplaceEdit* ClickInspectorRow(kest::TPropertyInspector& inspector, const QString& fullCaption) {
    kest::TPropertyInspectorItem* item = inspector.FindItem(fullCaption);
    if (!item || item->Row() < 0) throw std::runtime_error("no inspector row " + fullCaption.toStdString());
    QWidget* viewport = inspector.viewport();
    // With top row 5 and 10 visible rows, rows 5 to 14 are in view; row 20 needs downward notches,
    // which are negative, and row 2 upward ones. 120 is the delta of one wheel notch.
    while (item->Row() < inspector.TopRow() || item->Row() >= inspector.TopRow() + inspector.VisibleRowCount()) {
        const int notches = item->Row() < inspector.TopRow() ? 1 : -1;
        const QPoint at = viewport->rect().center();
        QWheelEvent wheel(at, viewport->mapToGlobal(at), {}, {0, notches * 120}, Qt::NoButton, {}, Qt::NoScrollPhase,
                          false);
        const int top = inspector.TopRow();
        QApplication::sendEvent(viewport, &wheel);
        // A notch that moves nothing would repeat for ever, so it ends the loop with an error.
        if (inspector.TopRow() == top) throw std::runtime_error("the wheel does not reach " + fullCaption.toStdString());
    }
    // Column 1 holds the values. The rectangle is asked for only after the wheeling, which moves
    // the rows.
    gui_test::ClickAsUser(viewport, inspector.CellRect(1, item->Row()).center());
    if (inspector.CurrentItem() != item) throw std::runtime_error("the click missed " + fullCaption.toStdString());
    return inspector.InplaceEditor();
}

QListWidget* OpenInspectorList(kest::TPropertyInspector& inspector, const QString& fullCaption) {
    kest::TPropsPageInplaceEdit* editor = ClickInspectorRow(inspector, fullCaption);
    gui_test::ClickAsUser(editor->Button());
    if (!editor->PickList()->isVisible()) throw std::runtime_error("no list opened on " + fullCaption.toStdString());
    return editor->PickList();
}

void ClickListEntry(QListWidget* list, const QListWidgetItem* entry) {
    // Has to come before the rectangle is taken: visualItemRect is in viewport coordinates and
    // changes with the scroll position.
    list->scrollToItem(entry);
    gui_test::ClickAsUser(list->viewport(), list->visualItemRect(entry).center());
}

void DoubleClickInspectorValue(kest::TPropertyInspector& inspector) {
    QWidget* editor = inspector.InplaceEditor();
    QWidget* window = editor->window();
    // Sent to the native window, not to the editor, so that Qt itself finds the widget under the
    // point, as with a real mouse. The window must have been shown, since it has no handle before.
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, editor->mapTo(window, QPoint(5, editor->height() / 2)));
}

}  // namespace kesttest
