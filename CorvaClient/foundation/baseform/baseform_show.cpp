// Create, show and close of every module window: the user's rights on its
// actions, the hidden columns and captions of its grids, combo boxes and
// entry grids, and the default number formats of its grids.
#include "CorvaClient/foundation/baseform/baseform_show.h"

#include "remotedata/dataset/client_data_set.h"
#include "CorvaClient/foundation/models/dataset_model.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/excel_grid_column.h"
#include "CorvaClient/foundation/grid/grid_model_follower.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/main_services.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include <exception>
#include <functional>
#include <memory>
#include <typeinfo>

std::optional<TKeyedList<QString>> FieldCaptionMap;
std::optional<QStringList> HiddenColumnList;

namespace {

enum class Right { Ungoverned, Governed, Unreadable };

Right RightOf(const QAction* action) {
    const QVariant tag = action->property(kRightTagProperty);
    if (!tag.isValid()) return Right::Ungoverned;
    bool ok = false;
    const int value = tag.toInt(&ok);
    if (!ok) return Right::Unreadable;
    return value > 0 ? Right::Governed : Right::Ungoverned;
}

// Exactly this class: subclasses have their own ways and are left alone.
template <class T>
bool IsExactly(const QObject* object) {
    return typeid(*object) == typeid(T);
}

// Visits the objects of a window, its nested widgets' included, in creation
// order. Another module window docked inside belongs to itself, not to its
// host.
void ForEachOwned(QObject* form, const std::function<void(QObject*)>& visit) {
    for (QObject* child : form->children()) {
        if (qobject_cast<Tbaseform*>(child)) continue;
        visit(child);
        ForEachOwned(child, visit);
    }
}

bool HasMaximizeBox(const QWidget* window) {
    if (!window->isWindow()) return false;
    const Qt::WindowFlags flags = window->windowFlags();
    if (flags & Qt::CustomizeWindowHint) return flags & Qt::WindowMaximizeButtonHint;
    // Plain windows get the box from the window system; dialogs do not.
    return window->windowType() == Qt::Window;
}

const QString* MappedCaption(const QString& title) {
    return FieldCaptionMap ? FieldCaptionMap->Find(title.trimmed()) : nullptr;
}

// Runs the query into a dataset of its own (not the pool's) and hands over
// each row.
void ForEachRow(Tbaseform& form, const QString& sql, const std::function<void(TClientDataSet&)>& row) {
    TClientDataSet dataSet;
    form.QuerySql(sql, &dataSet);
    if (!dataSet.Active()) return;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) row(dataSet);
}

void LoadFieldCaptionMap(Tbaseform& form) {
    if (FieldCaptionMap) return;
    FieldCaptionMap.emplace();
    // A failed read leaves the map as far as it got: the default captions
    // are shown, nothing is lost.
    try {
        ForEachRow(form, QStringLiteral("select fieldname,fieldvalue from tbl_field order by Fieldid"),
                   [](TClientDataSet& row) {
                       FieldCaptionMap->Add(QString::fromStdString(row.Fields(0).AsString()),
                                            QString::fromStdString(row.Fields(1).AsString()));
                   });
    } catch (const std::exception&) {
    }
}

void LoadHiddenColumnList(Tbaseform& form) {
    if (HiddenColumnList) return;
    QStringList hidden;
    try {
        ForEachRow(form,
                   QStringLiteral("select ColName from HideColumn where DepartID in (select DepartID from "
                                  "User2Depart where Userid=%1)")
                       .arg(CurrentUserId),
                   [&](TClientDataSet& row) { hidden.append(QString::fromStdString(row.Fields(0).AsString())); });
    } catch (const std::exception&) {
        // Not kept: an empty list would show the hidden columns for the
        // rest of the login, so the next show asks again.
        return;
    }
    HiddenColumnList = hidden;
}

bool IsHidden(const QString& key) {
    return HiddenColumnList && HiddenColumnList->contains(key, Qt::CaseInsensitive);
}

// Keeps a grid's hidden columns and captions in force: the columns of a
// dataset grid are made anew at every reopening of its data, so they are
// adapted again each time. The default number formats are given once, when
// the data is first there.
class GridShowAdapter : public GridModelFollower {
public:
    explicit GridShowAdapter(QTableView* grid) : GridModelFollower(grid, kName) {}

    static GridShowAdapter* Of(QTableView* grid) {
        auto* adapter = FindOn<GridShowAdapter>(grid, kName);
        return adapter ? adapter : new GridShowAdapter(grid);
    }

    void Show(const QString& windowName) {
        windowName_ = windowName;
        if (Follow()) formatsGiven_ = false;
        Adapt();
    }

private:
    static constexpr const char* kName = "GridShowAdapter";

    void ModelReset() override { Adapt(); }

    void Adapt() {
        auto* model = qobject_cast<DataSetModel*>(grid_->model());
        if (model) {
            AdaptDataSetColumns(*model);
        } else if (grid_->model()) {
            AdaptHeaderCaptions(*grid_->model());
        }
    }

    void AdaptDataSetColumns(DataSetModel& model) {
        TClientDataSet* dataSet = model.dataSet();
        const int count = model.columnCount();
        if (!dataSet || !dataSet->Active() || count == 0) return;
        if (!formatsGiven_) {
            model.applyDefaultNumberFormats();
            formatsGiven_ = true;
        }
        // A list grid keeps the hidden columns and captions itself.
        if (qobject_cast<TListGrid*>(grid_->parentWidget())) return;
        for (int c = 0; c < count && c < dataSet->FieldCount(); ++c) {
            TField& field = dataSet->Fields(c);
            const QString key = (windowName_ + QString::fromStdString(field.FieldName())).toLower();
            if (IsHidden(key)) {
                grid_->setColumnHidden(c, true);
            } else if (const QString* caption = MappedCaption(QString::fromStdString(field.DisplayLabel()))) {
                field.SetDisplayLabel(caption->toStdString());
            }
        }
        emit model.headerDataChanged(Qt::Horizontal, 0, count - 1);
    }

    void AdaptHeaderCaptions(QAbstractItemModel& model) {
        for (int c = 0; c < model.columnCount(); ++c)
            if (const QString* caption = MappedCaption(model.headerData(c, Qt::Horizontal).toString()))
                model.setHeaderData(c, Qt::Horizontal, *caption);
    }

    QString windowName_;
    bool formatsGiven_ = false;
};

void AdaptGrid(QTableView* grid, const QString& windowName) {
    QFont font = grid->font();
    font.setPointSize(10);
    grid->setFont(font);
    GridShowAdapter::Of(grid)->Show(windowName);
}

void AdaptListGrid(TListGrid* grid, const QString& windowName) {
    grid->SetUserColumns([windowName](const QString& field) { return IsHidden((windowName + field).toLower()); },
                         [](const QString& title) {
                             const QString* caption = MappedCaption(title);
                             return caption ? *caption : title;
                         });
}

// The fixed cells (the column titles and the row indicators) take the main
// window's ribbon colour, so every window looks like the ribbon it came from.
void ColourFixedCells(QTableView* grid, const QColor& ribbon) {
    for (QHeaderView* header : {grid->horizontalHeader(), grid->verticalHeader()}) {
        QPalette palette = header->palette();
        palette.setColor(QPalette::Button, ribbon);
        palette.setColor(QPalette::Window, ribbon);
        header->setPalette(palette);
    }
}

void AdaptComboBox(QComboBox* box) {
    const int selected = box->currentIndex();
    for (int i = 0; i < box->count(); ++i)
        if (const QString* caption = MappedCaption(box->itemText(i))) box->setItemText(i, *caption);
    box->setCurrentIndex(selected);
}

void AdaptExcelGrid(TExcelGrid* grid) {
    TColumns& columns = grid->Columns();
    for (int c = 0; c < columns.Count(); ++c)
        if (const QString* caption = MappedCaption(columns[c].Title())) columns[c].SetTitle(*caption);
}

}  // namespace

void Tbaseform::FormCreate() {
    setProperty("MyTab", QVariant::fromValue<QObject*>(nullptr));
    tmpusercds = nullptr;
}

void Tbaseform::FormClose() {
    // The dataset belongs to the pool, which hands it to the next window.
    if (tmpusercds) tmpusercds->Close();
}

void Tbaseform::Checkrule(QWidget* f) {
    if (!f) return;
    const bool administrator = CurrentUserType == 1;
    ForEachOwned(f, [administrator](QObject* object) {
        if (!IsExactly<QAction>(object)) return;
        auto* action = static_cast<QAction*>(object);
        switch (RightOf(action)) {
            case Right::Ungoverned:
                break;
            case Right::Governed:
                action->setEnabled(administrator || PrivilegeList.contains(action->objectName(), Qt::CaseInsensitive));
                break;
            case Right::Unreadable:
                // A right that cannot be read is not granted.
                action->setEnabled(administrator);
                break;
        }
    });
}

bool Tbaseform::event(QEvent* event) {
    if (event->type() != QEvent::Show) return QWidget::event(event);
    const int before = showSteps_;
    const bool handled = QWidget::event(event);
    if (showSteps_ == before) {
        try {
            Tbaseform::FormShow();
        } catch (const std::exception&) {
        }
    }
    return handled;
}

void Tbaseform::FormShow() {
    ++showSteps_;
    Checkrule(this);
    if (HasMaximizeBox(this)) setWindowState(windowState() | Qt::WindowMaximized);
    LoadFieldCaptionMap(*this);
    LoadHiddenColumnList(*this);
    const QString windowName = objectName();
    const QColor ribbon = MainServices() ? MainServices()->RibbonColor() : QColor();
    ForEachOwned(this, [&windowName, &ribbon](QObject* object) {
        // The window opens in any case; a control that cannot be adapted
        // keeps its designed look.
        try {
            if (IsExactly<QTableView>(object)) {
                AdaptGrid(static_cast<QTableView*>(object), windowName);
                if (ribbon.isValid()) ColourFixedCells(static_cast<QTableView*>(object), ribbon);
            } else if (IsExactly<TListGrid>(object)) {
                AdaptListGrid(static_cast<TListGrid*>(object), windowName);
                if (ribbon.isValid()) ColourFixedCells(static_cast<TListGrid*>(object)->View(), ribbon);
            } else if (IsExactly<QComboBox>(object)) {
                AdaptComboBox(static_cast<QComboBox*>(object));
            } else if (IsExactly<TExcelGrid>(object)) {
                AdaptExcelGrid(static_cast<TExcelGrid*>(object));
                if (ribbon.isValid()) static_cast<TExcelGrid*>(object)->SetHeaderColor(ribbon);
            }
        } catch (const std::exception&) {
        }
    });
}
