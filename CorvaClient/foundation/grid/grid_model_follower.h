#pragma once
// A helper object that lives on a grid and hears of its model's resets, also
// after the grid has been given another model, and is found again by name
// so that each grid has one of each kind.
#include <QAbstractItemModel>
#include <QPointer>
#include <QTableView>

class GridModelFollower : public QObject {
public:
    GridModelFollower(QTableView* grid, const QString& name) : QObject(grid), grid_(grid) { setObjectName(name); }

    template <class T>
    static T* FindOn(QTableView* grid, const QString& name) {
        return grid->findChild<T*>(name, Qt::FindDirectChildrenOnly);
    }

protected:
    // Connects to the grid's model when it is another one than last time;
    // true when it was.
    bool Follow() {
        if (model_ == grid_->model()) return false;
        if (model_) model_->disconnect(this);
        model_ = grid_->model();
        if (model_) {
            connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { ModelAboutToReset(); });
            connect(model_, &QAbstractItemModel::modelReset, this, [this] { ModelReset(); });
        }
        return true;
    }

    virtual void ModelAboutToReset() {}
    virtual void ModelReset() = 0;

    QTableView* grid_;

private:
    QPointer<QAbstractItemModel> model_;
};
