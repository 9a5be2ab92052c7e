// A faster md2FillFrame (src/md2/fill.cpp) with the same results bit for bit.
#ifndef MODEL_BENCH_COMPARE_PROPOSAL_MD2_FILL_H
#define MODEL_BENCH_COMPARE_PROPOSAL_MD2_FILL_H

#include "md2/md2_model.h"

namespace proposal {

void md2FillFrameFast(Md2Model* model, int enableNormal, float scaleX, float scaleY, float* vertex, float* normal);

}  // namespace proposal

#endif
