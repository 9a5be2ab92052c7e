// SPDX-License-Identifier: Apache-2.0
// The 162 MD2 unit normals as a data file, in the file's own Z-up axes: the
// project's copy (tests/data/md2-normals.txt), which the tests hold the
// library's table to, and the shared folder's, which that copy must equal
// when it is there.
#ifndef MODEL_TESTS_SUPPORT_MD2_NORMALS_FILE_H
#define MODEL_TESTS_SUPPORT_MD2_NORMALS_FILE_H

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace md2normals {

inline const std::string kProjectFile = std::string(MODEL_SOURCE_DIR) + "/tests/data/md2-normals.txt";
inline const std::string kSharedFile = std::string(MODEL_SHARED_DIR) + "/md2-normals.txt";

// One entry per line that is neither empty nor a comment; empty when the file
// cannot be read.
inline std::vector<std::array<float, 3>> read(const std::string& path = kProjectFile) {
    std::ifstream in(path);
    std::vector<std::array<float, 3>> normals;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::array<float, 3> n;
        s >> n[0] >> n[1] >> n[2];
        normals.push_back(n);
    }
    return normals;
}

}  // namespace md2normals

#endif  // MODEL_TESTS_SUPPORT_MD2_NORMALS_FILE_H
