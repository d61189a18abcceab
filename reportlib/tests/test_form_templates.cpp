// The default print templates of dist/templates: each is the form its
// builder lays out, and each prints its document: every single value of
// the item's content and its lines reach the PDF.
#include "reportlib/render/report_output.h"
#include "reportlib/tests/form_templates.h"
#include "reportlib/tests/report_fixtures.h"

#include <gtest/gtest.h>

using namespace kest;
using namespace kesttest;

namespace {

// The templates are kept as files and also built by code, and the two must agree byte for byte. A
// changed builder therefore needs its files written again.
TEST(FormTemplates, AreTheFilesOfDist) {
    for (const FormItem& item : FormItems()) {
        const QString path = FormTemplatesFolder() + item.item + QStringLiteral(".xml");
        const QByteArray built = FormTemplate(item.item);
        // Written before the comparison reads the file, so an updating run compares the new bytes
        // and passes unless the write failed.
        if (UpdatingGoldens()) WriteBytes(path, built);
        EXPECT_EQ(ReadBytes(path), built) << path.toStdString() << " (KEST_UPDATE_GOLDEN=1 writes it)";
    }
}

// A content file as the item's print builder writes it: the company, one
// distinct text per single value, and two lines.
QByteArray ContentOf(const FormItem& item) {
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Root>");
    for (const QString& element : item.values) {
        // By default the value is the element's own name in lower case, which the PDF test can
        // work out again from item.values without sharing a table. The three texts set below are
        // repeated there word for word, so change both together.
        QString value = element.toLower();
        if (element == QLatin1String("MycompanyName")) value = QStringLiteral("深圳市科斯特电子有限公司");
        if (element == QLatin1String("BigAmount")) value = QStringLiteral("壹仟贰佰叁拾肆元伍角整");
        // The characters #13#10 are written out literally between two phrases, and the test looks
        // for each phrase on its own.
        if (element == QLatin1String("Remark")) value = QStringLiteral("请于三日内付款#13#10谢谢合作");
        // The two-argument arg() fills both places in one pass, so a percent sign in a value is
        // not taken as a marker. Nothing is escaped, so names and values must be free of & and <.
        xml += QStringLiteral("<%1>%2</%1>").arg(element, value);
    }
    xml += QStringLiteral("<Records>");
    for (const char* model : {"LM358DR", "STM32F103C8T6"}) {
        xml += QStringLiteral("<Record>");
        // The names come from the same semicolon list that LoadDbFields gets, so the record
        // elements and the declared fields agree. Only pmodel, in any spelling of case, tells the
        // two records apart; the other fields are "1".
        for (const QString& field : item.fields.split(QLatin1Char(';')))
            xml += QStringLiteral("<%1>%2</%1>")
                       .arg(field, field.compare(QLatin1String("pmodel"), Qt::CaseInsensitive) == 0
                                       ? QLatin1String(model)
                                       : QStringLiteral("1"));
        xml += QStringLiteral("</Record>");
    }
    xml += QStringLiteral("</Records></Root>");
    return xml.toUtf8();
}

TEST(FormTemplates, EachPrintsEveryValueOfItsDocument) {
    if (!HavePdfTools()) GTEST_SKIP() << "poppler-utils missing";
    InstallReportFonts();
    QTemporaryDir dir;
    for (const FormItem& item : FormItems()) {
        const QString content = dir.filePath(item.item + QStringLiteral("pro.xml"));
        WriteBytes(content, ContentOf(item));
        // A new form for each item, so no layout, field or record of the previous item can make a
        // text appear. Layout, field names and content are loaded in this order.
        TDesignForm form;
        form.LoadDesignFile(FormTemplatesFolder() + item.item + QStringLiteral(".xml"));
        form.LoadDbFields(item.fields.split(QLatin1Char(';')));
        form.LoadContentFile(content);
        const QString pdf = dir.filePath(item.item + QStringLiteral(".pdf"));
        SavePdf(ReportRenderer(form.Reportfrm()), pdf);
        // The "-" sends the extracted text to standard output, which RunTool returns.
        const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // The company is expected on every form, even for an item whose values do not list it.
        QStringList expected{QStringLiteral("深圳市科斯特电子有限公司")};
        // Skips the elements whose content is not their lower-case name; looking for "bigamount"
        // would fail on a correct print.
        for (const QString& element : item.values)
            if (element != QLatin1String("MycompanyName") && element != QLatin1String("BigAmount") &&
                element != QLatin1String("Remark"))
                expected << element.toLower();
        if (item.values.contains(QStringLiteral("BigAmount"))) expected << QStringLiteral("壹仟贰佰叁拾肆元伍角整");
        if (item.values.contains(QStringLiteral("Remark")))
            expected << QStringLiteral("请于三日内付款") << QStringLiteral("谢谢合作");
        // This one item is not checked for the two models; all others must show both, so printing
        // just the first record fails.
        if (item.item != QStringLiteral("快递单")) expected << QStringLiteral("LM358DR") << QStringLiteral("STM32F103C8T6");
        for (const QString& wanted : expected)
            EXPECT_TRUE(text.contains(wanted)) << item.item.toStdString() << ": " << wanted.toStdString() << " in\n"
                                               << text.toStdString();
    }
}

// A sales order as a customer receives it; with KEST_UPDATE_GOLDEN=1 its
// first page becomes the README's picture.
TEST(FormTemplates, ASalesOrderAsPrinted) {
    if (!HavePdfTools()) GTEST_SKIP() << "poppler-utils missing";
    InstallReportFonts();
    QTemporaryDir dir;
    const QString content = dir.filePath(QStringLiteral("SellOrderpro.xml"));
    WriteBytes(content, ReadBytes(FixturePath(QStringLiteral("sell_order_content.xml"))));
    TDesignForm form;
    form.LoadDesignFile(FormTemplatesFolder() + QStringLiteral("SellOrder.xml"));
    // The first entry of FormItems() has to be the sales order, as its fields must fit the layout
    // loaded above. Reordering that list breaks this test.
    form.LoadDbFields(FormItems().front().fields.split(QLatin1Char(';')));
    form.LoadContentFile(content);
    const QString pdf = dir.filePath(QStringLiteral("SellOrder.pdf"));
    SavePdf(ReportRenderer(form.Reportfrm()), pdf);
    // With -layout the text keeps its place on the page, so the columns of a line stay side by
    // side.
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The total appears twice and must agree: 1940 in figures and 壹仟玖佰肆拾元整 in words.
    for (const char* wanted : {"深圳市科斯特电子有限公司", "上海华联电子有限公司", "XS202403050001",
                               "STM32F103C8T6", "1360", "壹仟玖佰肆拾元整", "1940", "月底前送货"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(wanted))) << wanted << " in\n" << text.toStdString();
    if (UpdatingGoldens())
        RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                             QStringLiteral("-singlefile"), pdf,
                                             QStringLiteral(CORVA_SOURCE_DIR "/docs/printed-sales-order")});
}

}  // namespace
