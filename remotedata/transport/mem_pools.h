#pragma once
// Reusable send items of one connection: a reply is written into an item,
// appended to the send stream and the item goes back for the next reply, so
// busy connections stop allocating.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct TPoolItem {
    bool FisUse = false;
    std::string Fkind;
    std::string FMem;
    void* UserPtr = nullptr;
};

class TMemPools {
public:
    // A free item of that kind, marked in use and emptied; a new one when
    // every item of the kind is in use.
    TPoolItem* GetBuff(const std::string& Ikind);
    void BackBuff(TPoolItem* Iobj);

private:
    std::mutex Flock;
    std::vector<std::unique_ptr<TPoolItem>> FObjs;
};

namespace rd {
// Kind of the items that carry queued send bytes.
inline const std::string kSendItemKind = "6";
}  // namespace rd
