// SPDX-License-Identifier: Apache-2.0
// Hostile model files made in code: files that claim 65535 of everything,
// MD2 counts near the 32-bit limit or whose products wrap, and big files that
// really hold the maximum counts. The hostile-input tests load them through
// the native methods, and model_peak_memory measures what loading them costs.
#ifndef MODEL_TESTING_HOSTILE_INPUTS_H
#define MODEL_TESTING_HOSTILE_INPUTS_H

#include <cstdint>
#include <string>
#include <vector>

namespace hostile {

// What a sound loader does with an input: reject it (data it claims is
// missing from the required sections), load it (everything is there), or
// either (only an optional trailing section is broken).
enum class Expect { Reject, Load, Either };

struct Input {
    std::string name;
    std::vector<uint8_t> bytes;
    Expect expect;
};

// MS3D files. `big` adds the multi-megabyte files that hold the maximum
// counts for real.
std::vector<Input> ms3dInputs(bool big);
// MD2 files (standard variant).
std::vector<Input> md2Inputs(bool big);

}  // namespace hostile

#endif
