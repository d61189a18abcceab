#pragma once
// An owning list whose descendants decide how an item is made and hear of
// every addition and removal, so that a tree of rows can keep its grid in
// step without the grid watching each item.
#include <algorithm>
#include <vector>

namespace kest {

template <class T>
class TObjectList {
public:
    TObjectList() = default;
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;
    // Frees the items without telling anyone: whoever listens is going too.
    virtual ~TObjectList() {
        for (T* item : FItems) delete item;
    }

    T* Add() {
        BeforeAdd();
        T* item = CreateItem();
        FItems.push_back(item);
        AfterAdd(item);
        if (!FChangingCount) Changed();
        return item;
    }
    void Delete(int index) {
        BeforeDelete(index);
        T* item = FItems[index];
        FItems.erase(FItems.begin() + index);
        delete item;
        AfterDelete(index);
        if (!FChangingCount) Changed();
    }
    void Remove(T* item) {
        const int at = IndexOf(item);
        if (at >= 0) Delete(at);
    }
    int IndexOf(const T* item) const {
        const auto it = std::find(FItems.begin(), FItems.end(), item);
        return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
    }
    void Clear() { SetCount(0); }
    int Count() const { return static_cast<int>(FItems.size()); }
    T* Item(int index) const { return FItems[index]; }
    // Adds at the end or deletes from the end, then tells once.
    void SetCount(int count) {
        if (count == Count()) return;
        FChangingCount = true;
        while (Count() < count) Add();
        while (Count() > count) Delete(Count() - 1);
        FChangingCount = false;
        Changed();
    }

protected:
    virtual T* CreateItem() { return nullptr; }
    virtual void BeforeAdd() {}
    virtual void BeforeDelete(int) {}
    virtual void Changed() {}
    virtual void AfterAdd(T*) {}
    virtual void AfterDelete(int) {}

private:
    std::vector<T*> FItems;
    bool FChangingCount = false;
};

}  // namespace kest
