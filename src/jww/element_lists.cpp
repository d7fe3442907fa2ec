/*
 * Gives the top level of a drawing and each block definition one view of their element arrays, so
 * one walker serves both; Available keeps a kind's count within the array actually present.
 */
#include "jww/element_lists.h"

#include <algorithm>

namespace jww {

namespace {

// The lesser of the count and the array's size, compared in 64 bits: a count of 10 over 7 stored
// elements gives 7.
template <class V>
int32_t Bound(int32_t count, const V* v) {
  return static_cast<int32_t>(std::min<int64_t>(count, static_cast<int64_t>(v->size())));
}

}  // namespace

int32_t ElementLists::Available(int32_t kind) const {
  const int32_t n = *counts[kind];
  switch (kind) {
    case kEntLine: return Bound(n, line);
    case kEntEnko: return Bound(n, enko);
    case kEntTen: return Bound(n, ten);
    case kEntMoji: return Bound(n, moji);
    case kEntSunpo: return Bound(n, sunpo);
    case kEntSolid: return Bound(n, solid);
    case kEntBlock: return Bound(n, block);
    default: return 0;
  }
}

ElementLists TopLevelLists(TJwwData& d) {
  // The counts list starts with nullptr to fill the unused kind-0 slot.
  return {&d.EntNo,
          &d.EntLine,
          &d.EntEnko,
          &d.EntTen,
          &d.EntMoji,
          &d.EntSunpo,
          &d.EntSolid,
          &d.EntBlock,
          {nullptr, &d.EntLineN, &d.EntEnkoN, &d.EntTenN, &d.EntMojiN, &d.EntSunpoN, &d.EntSolidN, &d.EntBlockN}};
}

ElementLists DefinitionLists(TEntJwwBlockDef& b) {
  return {
      &b.mNo,    &b.mLine,  &b.mEnko,
      &b.mTen,   &b.mMoji,  &b.mSunpo,
      &b.mSolid, &b.mBlock, {nullptr, &b.mLineN, &b.mEnkoN, &b.mTenN, &b.mMojiN, &b.mSunpoN, &b.mSolidN, &b.mBlockN}};
}

}  // namespace jww
