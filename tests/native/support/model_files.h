// SPDX-License-Identifier: Apache-2.0
// Third-party model files that the tests read when they are there: Debian's
// assimp-testmodels (MODEL_SYSTEM_MODELS) and the shared folder beside the
// project (MODEL_SHARED_DIR), which a clone of the project alone does not
// have. A test that needs such a file skips with a message naming it; a test
// that walks a list checks every file it has and then reports the missing ones
// as a skip.
//
//   MODEL_SKIP_IF_MISSING(path);          // at the top of a test
//
//   modelfiles::Missing missing;           // in a list of files
//   for (...) { if (missing.absent(path)) continue; ... }
//   MODEL_SKIP_IF_ANY_MISSING(missing);    // at the end
#ifndef MODEL_TESTS_SUPPORT_MODEL_FILES_H
#define MODEL_TESTS_SUPPORT_MODEL_FILES_H

#include <sys/stat.h>

#include <string>

namespace modelfiles {

inline bool present(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

// The files a test could not read, for its skip message.
class Missing {
public:
    // True (and noted) when `path` is not there.
    bool absent(const std::string& path) {
        if (present(path)) return false;
        names_ += names_.empty() ? path : ", " + path;
        return true;
    }
    bool empty() const { return names_.empty(); }
    const std::string& names() const { return names_; }

private:
    std::string names_;
};

}  // namespace modelfiles

#define MODEL_SKIP_IF_MISSING(path)                                                                 \
    do {                                                                                            \
        const std::string model_skip_path_ = (path);                                                \
        if (!modelfiles::present(model_skip_path_)) GTEST_SKIP() << "missing " << model_skip_path_; \
    } while (0)

#define MODEL_SKIP_IF_ANY_MISSING(missing) \
    if (!(missing).empty()) GTEST_SKIP() << "checked the files present; missing " << (missing).names()

#endif  // MODEL_TESTS_SUPPORT_MODEL_FILES_H
