/*
 * Records why the file cannot be used and closes it.
 */
#include "os/RegularFile.h"

void RegularFile::Fail(Failure failure, std::string reason) {
    failure_ = failure;
    reason_ = std::move(reason);
    file_.Reset();
}
