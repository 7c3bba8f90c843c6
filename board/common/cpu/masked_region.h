// SPDX-License-Identifier: Apache-2.0
// A region of code run with every interrupt masked, as a scope: the guard masks
// at level 8 where it is made and restores the mask it found where its scope
// ends, whichever way the scope is left, so no early return leaves interrupts
// masked. It needs nothing of the C++ run time.
#ifndef BOARD_SRC_MASKED_REGION_H
#define BOARD_SRC_MASKED_REGION_H

#include <mips/intr.h>

namespace board {

class masked_region {
  public:
    masked_region() : mask_(spln(SPL_ALL)) {}
    ~masked_region() { splx(mask_); }
    masked_region(const masked_region &) = delete;
    masked_region &operator=(const masked_region &) = delete;

  private:
    const int mask_;
};

} // namespace board

#endif
