/*
 * Builds print forms as design files. Tables at the top describe the business forms, and a small
 * builder turns a description into bands and controls on a report. FormTemplate finds the
 * description by item name, lays it out on a fresh form and returns the written design; the
 * waybill has a layout of its own and no description. FormItems walks the same tables to list the
 * content elements of each form. An element's name therefore serves both as a control's object
 * name and as an entry in that list, and the two have to stay in step.
 */
#include "reportlib/tests/form_templates.h"

#include "reportlib/format/design_file_writer.h"
#include "reportlib/model/qr_controls.h"

#include <stdexcept>

namespace kesttest {
namespace {

using namespace kest;

// A caption and the label named after the content element that fills it.
struct Cell {
    // An empty string, not null, stands for no element, since the code tests the first character.
    // Cells then draws the caption and leaves the rest of the space blank.
    const char* element;
    const char* caption;
};
using Row = std::vector<Cell>;

// One column of the rows table. The field also forms the object names, lbl plus field in the
// header and dbt plus field in the detail band. The widths of a form's columns, in design pixels,
// have to add up to FormBuilder::kWidth, or LinesTable throws.
struct Column {
    const char* field;
    const char* caption;
    int width;
    Alignment alignment;
};

// The rows in head go into the title band; totals, remark, clauses and signatures are stacked in
// the summary in that order.
struct FormSpec {
    const char* item;
    const char* title;
    // Semicolon-separated data set fields that FormItems hands out. The layout does not read them,
    // and nothing checks that a column's field is among them, so a new column needs its entry here
    // too.
    const char* fields;
    std::vector<Row> head;
    std::vector<Column> columns;
    std::vector<Row> totals;
    // When set, Summary and FormItems add both names themselves, so totals must not list them
    // again.
    bool amountInWords;  // BigAmount and NumAmount in a boxed row
    // Null leaves out both the caption and the Remark memo.
    const char* remarkCaption;
    std::vector<const char*> clauses;
    Row signatures;
};

constexpr Alignment L = Alignment::Left;
constexpr Alignment R = Alignment::Right;
constexpr Alignment C = Alignment::Centre;

const char* const kSellFields =
    "pmodel;Pproductor;ppackage;pproductdate;Punit;packaging;StoreLocation;Marking;pquantity;Weight;PSellPrice;"
    "PayMentTaxamount;Pmemo;Description;Description2";
const char* const kReturnFields =
    "pmodel;Pproductor;ppackage;pproductdate;packaging;StoreLocation;Marking;pquantity;PSellPrice;PayMentTaxamount;"
    "Pmemo";
// This list and kPairColumns spell several fields with other capitals than the tables for the
// other forms, PSellprice beside PSellPrice for one; the two have to agree with each other.
const char* const kPairFields = "OrderCode;OrderDate;pmodel;pproductor;PPackage;PProductdate;Packaging;Pquantity;"
                                "PSellprice;PaymentTaxAmount";

// The widths add up as 150 + 80 + 70 + 56 + 64 + 40 + 72 + 86 + 100 = 718, the full band width;
// widening one column means narrowing another.
const std::vector<Column> kSellColumns = {
    {"pmodel", "型号", 150, L},       {"Pproductor", "品牌", 80, L},     {"ppackage", "封装", 70, L},
    {"pproductdate", "批号", 56, C},  {"pquantity", "数量", 64, R},      {"Punit", "单位", 40, C},
    {"PSellPrice", "单价", 72, R},    {"PayMentTaxamount", "金额", 86, R}, {"Pmemo", "备注", 100, L},
};
const std::vector<Column> kReturnColumns = {
    {"pmodel", "型号", 150, L},      {"Pproductor", "品牌", 96, L}, {"ppackage", "封装", 80, L},
    {"pproductdate", "批号", 66, C}, {"pquantity", "数量", 76, R},  {"PSellPrice", "单价", 86, R},
    {"PayMentTaxamount", "金额", 96, R}, {"Pmemo", "备注", 68, L},
};
const std::vector<Column> kPairColumns = {
    {"OrderCode", "单号", 110, L},   {"OrderDate", "日期", 76, C},      {"pmodel", "型号", 140, L},
    {"pproductor", "品牌", 80, L},   {"PPackage", "封装", 70, L},       {"PProductdate", "批号", 56, C},
    {"Pquantity", "数量", 60, R},    {"PSellprice", "单价", 56, R},     {"PaymentTaxAmount", "金额", 70, R},
};

const Row kCustomerRow = {{"Customer", "客户："}, {"OrderCode", "单号："}, {"OrderDate", "日期："}};
const Row kContactRow = {{"LinkMan", "联系人："}, {"Phone", "电话："}, {"Fax", "传真："}};
const Row kMaker = {{"AddUserName", "制单："}, {"", "审核："}, {"", "客户签收："}};

const std::vector<FormSpec>& Specs() {
    // Built on the first call from copies of the rows and columns above, so that call must come
    // after these globals are initialised, not from another file's static initialiser. Later calls
    // return the same list, which lets FormTemplate compare iterators from separate calls.
    static const std::vector<FormSpec> specs = {
        {"SellOrder",
         "销 售 单",
         kSellFields,
         {kCustomerRow, kContactRow, {{"Address", "地址："}, {"ReleaseType", "交货方式："}, {"PayMethod", "付款方式："}}},
         kSellColumns,
         {{{"TotalQuantity", "合计数量："}, {"Freight", "运费："}, {"OtherMoney", "其他费用："}},
          {{"CurrentReceive", "本单已收："}, {"Qian", "前欠："}, {"AmountQian", "累计欠款："}},
          {{"Moneydate", "收款日期："}, {"Sendman", "送货人："}, {"OrderTimes", "订单次数："}}},
         true,
         "备注：",
         {},
         kMaker},
        {"SellHetong",
         "销 售 合 同",
         kSellFields,
         {{{"Customer", "买方："}, {"OrderCode", "合同编号："}, {"OrderDate", "签订日期："}},
          kContactRow,
          {{"Address", "地址："}, {"ReleaseType", "交货方式："}, {"PayMethod", "付款方式："}}},
         kSellColumns,
         {{{"TotalQuantity", "合计数量："}, {"Freight", "运费："}, {"OtherMoney", "其他费用："}},
          {{"Moneydate", "付款日期："}, {"Sendman", "送货人："}}},
         true,
         "其他约定：",
         {"一、质量：卖方保证所供货物为原装正品，符合原厂标准。",
          "二、交货：卖方按约定的交货方式交货，买方收货时当面验收数量与外观。",
          "三、付款：买方按约定的付款方式与付款日期付清货款。",
          "四、本合同一式两份，双方各执一份，签字盖章后生效，传真件有效。"},
         {{"AddUserName", "卖方代表："}, {"", "买方代表（签章）："}}},
        {"BuyOrder",
         "入 库 单",
         "pmodel;Pproductor;ppackage;pproductdate;packaging;StoreLocation;Marking;pquantity;PCostPrice;"
         "PayMentTaxamount;Pmemo",
         {{{"Provider", "供应商："}, {"OrderCode", "单号："}, {"OrderDate", "日期："}},
          kContactRow,
          {{"Address", "地址："}}},
         {{"pmodel", "型号", 150, L},
          {"Pproductor", "品牌", 86, L},
          {"ppackage", "封装", 76, L},
          {"pproductdate", "批号", 60, C},
          {"pquantity", "数量", 70, R},
          {"PCostPrice", "单价", 80, R},
          {"PayMentTaxamount", "金额", 96, R},
          {"Pmemo", "备注", 100, L}},
         {{{"Freight", "运费："}, {"OtherMoney", "其他费用："}, {"Cost", "费用合计："}}},
         true,
         "备注：",
         {},
         {{"AddUserName", "制单："}, {"", "仓管："}, {"", "审核："}}},
        {"JiagongOrder",
         "加 工 单",
         "pmodel;Pproductor;ppackage;pproductdate;packaging;StoreLocation;Marking;pquantity;Weight;PSellPrice;"
         "PayMentTaxamount;Pmemo",
         {kCustomerRow, kContactRow, {{"Address", "地址："}, {"ReleaseType", "交货方式："}}},
         {{"pmodel", "型号", 150, L},
          {"Pproductor", "品牌", 80, L},
          {"ppackage", "封装", 70, L},
          {"pproductdate", "批号", 60, C},
          {"pquantity", "数量", 66, R},
          {"Weight", "重量", 56, R},
          {"PSellPrice", "单价", 70, R},
          {"PayMentTaxamount", "金额", 86, R},
          {"Pmemo", "备注", 80, L}},
         {{{"CurrentReceive", "本单已收："}, {"Cost", "费用："}, {"Sendman", "送货人："}},
          {{"OrderTimes", "订单次数："}}},
         true,
         "备注：",
         {},
         kMaker},
        {"ReturnOrder",
         "销 售 退 货 单",
         kReturnFields,
         {kCustomerRow},
         kReturnColumns,
         {{{"NumAmount", "退货金额："}, {"OrderTimes", "退货次数："}}},
         false,
         "备注：",
         {},
         {{"AddUserName", "制单："}, {"", "审核："}, {"", "客户确认："}}},
        {"BuyReturnOrder",
         "采 购 退 货 单",
         kReturnFields,
         {{{"Customer", "供应商："}, {"OrderCode", "单号："}, {"OrderDate", "日期："}}},
         kReturnColumns,
         {{{"NumAmount", "退货金额："}}},
         false,
         "备注：",
         {},
         {{"AddUserName", "制单："}, {"", "审核："}, {"", "供应商确认："}}},
        {"SellPair",
         "对 账 单",
         kPairFields,
         {{{"Customer", "客户："}, {"CurrentDate", "对账日期："}}, kContactRow},
         kPairColumns,
         {{{"TotalAmount", "合计金额："}}},
         false,
         nullptr,
         {"请核对以上往来明细，如无误请签章确认后回传；如有不符请注明。"},
         {{"", "对账人："}, {"", "客户确认（签章）："}}},
        {"SellPairDetail",
         "对 账 明 细",
         kPairFields,
         {{{"Customer", "客户："}, {"CurrentDate", "对账日期："}}, kContactRow},
         kPairColumns,
         {{{"TotalAmount", "合计金额："}}},
         false,
         nullptr,
         {},
         {{"", "对账人："}, {"", "客户确认（签章）："}}},
        {"DingBuyOrder",
         "采 购 订 单",
         "pmodel;Pproductor;ppackage;pproductdate;packaging;StoreLocation;Marking;pquantity;PPrice;Payamount;Punit;"
         "NeedDate;RecvDate;RecvQuantity;Pmemo",
         {{{"Provider", "供应商："}, {"OrderCode", "订单号："}, {"OrderDate", "日期："}},
          {{"LinkMan", "联系人："}, {"Phone", "电话："}, {"Hetong", "合同号："}},
          {{"Address", "地址："}, {"DeliveryType", "交货方式："}, {"PayMethod", "付款方式："}}},
         {{"pmodel", "型号", 140, L},
          {"Pproductor", "品牌", 76, L},
          {"ppackage", "封装", 66, L},
          {"pproductdate", "批号", 52, C},
          {"pquantity", "数量", 60, R},
          {"Punit", "单位", 36, C},
          {"PPrice", "单价", 66, R},
          {"Payamount", "金额", 80, R},
          {"NeedDate", "交期", 76, C},
          {"Pmemo", "备注", 66, L}},
         {{{"DingJing", "定金："}, {"TaxRate", "税率："}, {"IncludeTax", "含税："}}, {{"Cost", "费用："}}},
         true,
         "备注：",
         {},
         {{"AddUserName", "采购："}, {"", "审核："}, {"", "供应商确认（签章）："}}},
        {"DingSellOrder",
         "销 售 订 单",
         "pmodel;Pproductor;ppackage;pproductdate;packaging;StoreLocation;Marking;pquantity;PPrice;Payamount;Punit;"
         "NeedDate;SendDate;SendQuantity;Pmemo;CustomNum",
         {kCustomerRow,
          {{"LinkMan", "联系人："}, {"Phone", "电话："}, {"Hetong", "合同号："}},
          {{"Address", "地址："}}},
         {{"pmodel", "型号", 154, L},
          {"CustomNum", "客户料号", 70, L},
          {"Pproductor", "品牌", 70, L},
          {"ppackage", "封装", 60, L},
          {"pproductdate", "批号", 50, C},
          {"pquantity", "数量", 60, R},
          {"Punit", "单位", 34, C},
          {"PPrice", "单价", 64, R},
          {"Payamount", "金额", 80, R},
          {"NeedDate", "交期", 76, C}},
         {{{"Freight", "运费："}, {"OtherMoney", "其他费用："}, {"DingJing", "定金："}},
          {{"TaxRate", "税率："}, {"IncludeTax", "含税："}, {"Cost", "费用："}}},
         true,
         "备注：",
         {},
         {{"AddUserName", "业务员："}, {"", "审核："}, {"", "客户确认（签章）："}}},
    };
    return specs;
}

// Lays a form out on the report of a new report form, band by band.
class FormBuilder {
public:
    // Switches off each kind in kBandKinds first, so the form ends up with just the bands asked
    // for through Band. A second builder on the same form would therefore take away what the first
    // one enabled.
    explicit FormBuilder(TReportfrm& form) : m_report(form.RepDesign()) {
        for (const BandKindInfo& info : kBandKinds) m_report.DisableBand(info.kind);
    }

    TQRLabel& Label(TQRContainer& on, const QString& name, const QString& text, QRect r, Alignment alignment = L,
                    int size = 9, bool bold = false) {
        auto& label = static_cast<TQRLabel&>(Place(on, ControlKind::StaticText, name, r));
        label.Text = text;
        label.Alignment = static_cast<int>(alignment);
        label.FontSize = size;
        label.Bold = bold;
        return label;
    }
    void Field(TQRContainer& on, const Column& column, QRect r) {
        auto& text = static_cast<TQRDBText&>(Place(on, ControlKind::DynamicText, QStringLiteral("dbt") + column.field, r));
        text.Field = QLatin1String(column.field);
        text.Alignment = static_cast<int>(column.alignment);
    }
    // A frame line with the sides given as "LTRB" letters.
    void Line(TQRContainer& on, QRect r, const char* sides) {
        // The counter runs on across all bands of the form, so the names line1, line2 and so on
        // stay unique.
        auto& line = static_cast<TQRFrameline&>(
            Place(on, ControlKind::FrameLine, QStringLiteral("line%1").arg(++m_lines), r));
        const QString s = QLatin1String(sides);
        line.DrawLeft = s.contains(QLatin1Char('L'));
        line.DrawTop = s.contains(QLatin1Char('T'));
        line.DrawRight = s.contains(QLatin1Char('R'));
        line.DrawBottom = s.contains(QLatin1Char('B'));
    }
    TQRMemo& Memo(TQRContainer& on, const QString& name, QRect r) {
        return static_cast<TQRMemo&>(Place(on, ControlKind::MultiText, name, r));
    }
    void PageNumber(TQRContainer& on, int y) {
        // Three boxes around the middle, 359: the caption before ends at 349, the number lies
        // centred between 349 and 369, and the caption after starts at 369. Right and left
        // alignment keep both captions close to the number.
        Label(on, QStringLiteral("lblPageBefore"), QStringLiteral("第"), {kWidth / 2 - 30, y, 20, 16}, R);
        auto& sys = static_cast<TQRSysData&>(Place(on, ControlKind::SysData, QStringLiteral("sysPage"),
                                                   {kWidth / 2 - 10, y, 20, 16}));
        sys.XmlSysData = static_cast<int>(SysData::PageNumber);
        sys.Alignment = static_cast<int>(C);
        Label(on, QStringLiteral("lblPageAfter"), QStringLiteral("页"), {kWidth / 2 + 10, y, 20, 16});
    }
    // A row of captions and values sharing the width, an address taking a
    // double share; the values' labels are named after their content
    // elements.
    void Cells(TQRContainer& on, const Row& row, int y, int width = kWidth, int height = kRowHeight) {
        // The test is on the end of the name, so MyAddress and CustomerAddress count as addresses
        // too.
        auto share = [](const Cell& cell) { return QLatin1String(cell.element).endsWith(QLatin1String("Address")) ? 2 : 1; };
        int shares = 0;
        for (const Cell& cell : row) shares += share(cell);
        int x = 0;
        for (const Cell& cell : row) {
            // Multiplying before dividing keeps the integer loss small. With one address among
            // three cells there are 4 shares of 718: 359 for the address and 179 for each other
            // cell, 717 in all. An empty row never gets here, so shares is not zero.
            const int cellWidth = width * share(cell) / shares;
            const QString caption = QString::fromUtf8(cell.caption);
            // Reckons 12 pixels for each full-width character, which is 9 points at 96 dpi, plus 4
            // to spare: a caption of three characters gets 40. The size is taken after fromUtf8,
            // since counting bytes would make each such character three.
            const int captionWidth = static_cast<int>(caption.size()) * 12 + 4;
            const QString stem = *cell.element ? QLatin1String(cell.element) : QStringLiteral("Blank%1").arg(++m_blanks);
            Label(on, QStringLiteral("lbl") + stem + QStringLiteral("Caption"), caption, {x, y, captionWidth, 16});
            // The value takes what the caption leaves, less a gap of 6: a cell of 239 with a
            // caption of 40 leaves 193. A cell without an element still uses up its share.
            if (*cell.element)
                Label(on, QLatin1String(cell.element), QString(), {x + captionWidth, y, cellWidth - captionWidth - 6, height - 4});
            x += cellWidth;
        }
    }
    // The height may be given as 0 and set later through the returned reference, as the title and
    // summary do once their contents are placed.
    TQRBand& Band(BandKind kind, int height) {
        TQRBand* band = m_report.EnableBand(kind, QLatin1String(InfoOf(kind).baseName) + QStringLiteral("1"));
        band->Height = height;
        band->Width = kWidth;
        return *band;
    }

    static constexpr int kWidth = 718;  // 190 mm of A4 between 10 mm margins
    static constexpr int kRowHeight = 22;

private:
    TQRBase& Place(TQRContainer& on, ControlKind kind, const QString& name, QRect r) {
        TQRBase& o = on.AddControl(kind)->Object();
        o.setObjectName(name);
        o.Left = r.x();
        o.Top = r.y();
        o.Width = r.width();
        o.Height = r.height();
        // Automatic size would let a long value run over its neighbour; with a fixed box it wraps
        // and is clipped when drawn. Frame lines are no text controls, and the cast gives null for
        // them.
        if (auto* text = qobject_cast<TQRTextBase*>(&o)) text->AutoSize = false;
        return o;
    }

    TQuickRep& m_report;
    int m_lines = 0;
    int m_blanks = 0;
};

// On entry y is the top of the block, on return the top of what follows: 112 lower, made up of the
// title's offset of 78, its height of 26 and a gap of 8. The company name labels stay empty for
// the content.
void CompanyBlock(FormBuilder& b, TQRBand& title, const char* documentTitle, int& y) {
    const int w = FormBuilder::kWidth;
    b.Label(title, QStringLiteral("MycompanyName"), QString(), {0, y, w, 26}, C, 16, true);
    b.Label(title, QStringLiteral("MycompanyEngName"), QString(), {0, y + 28, w, 16}, C);
    b.Cells(title, {{"MyAddress", "地址："}, {"MyTel", "电话："}, {"MyFax", "传真："}}, y + 48);
    b.Line(title, {0, y + 68, w, 4}, "B");
    b.Label(title, QStringLiteral("lblTitle"), QString::fromUtf8(documentTitle), {0, y + 78, w, 26}, C, 15, true);
    y += 112;
}

// Builds the header and detail bands in one pass, so that both use the same x for a column and
// their dividers meet.
void LinesTable(FormBuilder& b, const FormSpec& spec) {
    const int headerHeight = 24;
    TQRBand& header = b.Band(BandKind::ColumnHeader, headerHeight);
    TQRBand& detail = b.Band(BandKind::Detail, FormBuilder::kRowHeight);
    header.DrawTop = header.DrawBottom = header.DrawLeft = header.DrawRight = true;
    // No top side on the detail row: the bottom line of the header or of the row before already
    // closes it.
    detail.DrawBottom = detail.DrawLeft = detail.DrawRight = true;
    int x = 0;
    for (std::size_t i = 0; i < spec.columns.size(); ++i) {
        const Column& column = spec.columns[i];
        if (i > 0) {
            b.Line(header, {x, 0, 1, headerHeight}, "L");
            b.Line(detail, {x, 0, 1, FormBuilder::kRowHeight}, "L");
        }
        b.Label(header, QStringLiteral("lbl") + column.field, QString::fromUtf8(column.caption),
                {x + 2, 5, column.width - 4, 16}, C, 9, true);
        b.Field(detail, column, {x + 4, 5, column.width - 8, 16});
        x += column.width;
    }
    if (x != FormBuilder::kWidth) throw std::logic_error(std::string(spec.item) + ": columns do not fill the width");
}

// Stacks its parts downwards with y and sets the band's height at the end. For SellOrder the
// totals start at 32 and end at 98, the remark takes y to 146 and the space after it to 156, where
// the signatures go, so the height is 156 + 22 + 6 = 184.
void Summary(FormBuilder& b, const FormSpec& spec) {
    const int w = FormBuilder::kWidth;
    int y = 0;
    TQRBand& summary = b.Band(BandKind::Summary, 0);
    if (spec.amountInWords) {
        // The box has no top side, because the summary follows directly under the table, whose
        // last line closes it.
        b.Line(summary, {0, 0, w, 26}, "LRB");
        b.Label(summary, QStringLiteral("lblBigAmountCaption"), QStringLiteral("合计金额（大写）："), {6, 6, 130, 16});
        b.Label(summary, QStringLiteral("BigAmount"), QString(), {136, 6, 370, 16}, L, 9, true);
        b.Label(summary, QStringLiteral("lblNumAmountCaption"), QStringLiteral("（小写）￥"), {510, 6, 76, 16});
        b.Label(summary, QStringLiteral("NumAmount"), QString(), {586, 6, 126, 16}, L, 9, true);
        y = 32;
    } else {
        y = 6;
    }
    for (const Row& row : spec.totals) {
        b.Cells(summary, row, y);
        y += FormBuilder::kRowHeight;
    }
    if (spec.remarkCaption) {
        const QString caption = QString::fromUtf8(spec.remarkCaption);
        const int captionWidth = static_cast<int>(caption.size()) * 12 + 4;
        b.Label(summary, QStringLiteral("lblRemarkCaption"), caption, {0, y, captionWidth, 16});
        b.Memo(summary, QStringLiteral("Remark"), {captionWidth, y, w - captionWidth, 44}).AutoSize = false;
        y += 48;
    }
    int clause = 0;
    for (const char* text : spec.clauses)
        b.Label(summary, QStringLiteral("lblClause%1").arg(++clause), QString::fromUtf8(text), {0, y + 18 * (clause - 1), w, 16});
    // Reserves 18 pixels a clause, then 10 of space: four clauses take 82, none takes 10.
    y += 18 * clause + 10;
    b.Cells(summary, spec.signatures, y);
    summary.Height = y + FormBuilder::kRowHeight + 6;
}

// The title band starts at height 0 and gets its real one after the company block and the head
// rows are placed: for SellOrder 112 + 3 * 22 + 6 = 184.
void BusinessForm(TReportfrm& form, const FormSpec& spec) {
    FormBuilder b(form);
    TQRBand& title = b.Band(BandKind::Title, 0);
    int y = 0;
    CompanyBlock(b, title, spec.title, y);
    for (const Row& row : spec.head) {
        b.Cells(title, row, y);
        y += FormBuilder::kRowHeight;
    }
    title.Height = y + 6;
    LinesTable(b, spec);
    Summary(b, spec);
    b.PageNumber(b.Band(BandKind::PageFooter, 24), 6);
}

// The courier's waybill: sender and receiver side by side on a 230 x 127 mm
// sheet, the amount to collect, a remark and the date.
void Waybill(TReportfrm& form) {
    TQuickRep& report = form.RepDesign();
    report.SetPageSize(kCustomPaper);
    report.SetPageWidth(230);
    report.SetPageHeight(127);
    for (auto setter : {&TQuickRep::SetLeftMargin, &TQuickRep::SetRightMargin, &TQuickRep::SetTopMargin,
                        &TQuickRep::SetBottomMargin})
        (report.*setter)(8);
    FormBuilder b(form);
    TQRBand& band = b.Band(BandKind::Title, 400);
    // Band has set the usual 718, but this sheet has 230 - 16 = 214 mm between its margins, about
    // 808 design pixels at 96 dpi. The height of 400 fits the 111 mm between top and bottom
    // margin, some 419 pixels.
    band.Width = 808;
    const int half = 404;
    const std::pair<const char*, std::vector<Cell>> sides[] = {
        {"寄件人", {{"MycompanyName", "单位："}, {"mylinkman", "姓名："}, {"MyTel", "电话："}, {"MyAddress", "地址："}}},
        {"收件人",
         {{"Customer", "单位："}, {"CustomerLinkMan", "姓名："}, {"Customertel", "电话："}, {"CustomerAddress", "地址："}}},
    };
    // The left edge is 0 for the sender and 404 for the receiver, and the name of the side's
    // heading is chosen by it. Each frame is 396 wide, leaving 8 pixels between the two.
    int x = 0;
    for (const auto& [heading, cells] : sides) {
        b.Line(band, {x, 0, half - 8, 190}, "LTRB");
        b.Label(band, QStringLiteral("lbl%1Side").arg(x == 0 ? QStringLiteral("Sender") : QStringLiteral("Receiver")),
                QString::fromUtf8(heading), {x + 8, 6, 120, 20}, L, 12, true);
        int y = 36;
        for (const Cell& cell : cells) {
            // The address box is 60 tall while the rows are 34 apart, so an address has to stay
            // the last cell of its side.
            const bool address = QLatin1String(cell.element).endsWith(QLatin1String("Address"));
            b.Label(band, QStringLiteral("lbl") + cell.element + QStringLiteral("Caption"), QString::fromUtf8(cell.caption),
                    {x + 8, y, 40, 16});
            b.Label(band, QLatin1String(cell.element), QString(), {x + 48, y, half - 72, address ? 60 : 16});
            y += 34;
        }
        x += half;
    }
    b.Cells(band, {{"BigAmount", "代收货款（大写）："}, {"NumAmount", "（小写）￥"}}, 204, 808);
    b.Label(band, QStringLiteral("lblRemarkCaption"), QStringLiteral("备注："), {0, 236, 52, 16});
    b.Memo(band, QStringLiteral("Remark"), {52, 236, 748, 90}).AutoSize = false;
    b.Cells(band, {{"today", "寄件日期："}, {"", "寄件人签名："}}, 340, 808);
}

}  // namespace

const std::vector<FormItem>& FormItems() {
    static const std::vector<FormItem> items = [] {
        std::vector<FormItem> all;
        for (const FormSpec& spec : Specs()) {
            FormItem item{QLatin1String(spec.item), QLatin1String(spec.fields), {}};
            // These five are the labels CompanyBlock places, repeated here by hand because they
            // are in no table.
            item.values << QStringLiteral("MycompanyName") << QStringLiteral("MycompanyEngName")
                        << QStringLiteral("MyAddress") << QStringLiteral("MyTel") << QStringLiteral("MyFax");
            for (const auto* rows : {&spec.head, &spec.totals})
                for (const Row& row : *rows)
                    for (const Cell& cell : row)
                        if (*cell.element) item.values << QLatin1String(cell.element);
            if (spec.amountInWords) item.values << QStringLiteral("BigAmount") << QStringLiteral("NumAmount");
            if (spec.remarkCaption) item.values << QStringLiteral("Remark");
            for (const Cell& cell : spec.signatures)
                if (*cell.element) item.values << QLatin1String(cell.element);
            all.push_back(item);
        }
        // The waybill has no FormSpec, so its elements are written out; they have to match the
        // names Waybill gives its controls.
        all.push_back({QStringLiteral("快递单"), QStringLiteral("pmodel;pproduct"),
                       {"MycompanyName", "mylinkman", "MyTel", "MyAddress", "Customer", "CustomerLinkMan",
                        "Customertel", "CustomerAddress", "BigAmount", "NumAmount", "Remark", "today"}});
        return all;
    }();
    return items;
}

QByteArray FormTemplate(const QString& item) {
    TReportfrm form;
    if (item == QStringLiteral("快递单")) {
        Waybill(form);
    } else {
        const auto spec = std::find_if(Specs().begin(), Specs().end(),
                                       [&](const FormSpec& s) { return item == QLatin1String(s.item); });
        // The match is exact, capitals included, and an unknown name throws instead of yielding an
        // empty template.
        if (spec == Specs().end()) throw std::invalid_argument("no such print item: " + item.toStdString());
        BusinessForm(form, *spec);
    }
    return DesignFileWriter().Write(form.RepDesign());
}

QString FormTemplatesFolder() {
    // The source folder is fixed when the code is built, and the trailing slash lets a file name
    // be appended directly.
    return QStringLiteral(CORVA_SOURCE_DIR "/dist/templates/");
}

}  // namespace kesttest
