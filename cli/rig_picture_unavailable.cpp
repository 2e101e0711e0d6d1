// The Windows tool is built without a graphics library: it draws no pictures.
#include <stdexcept>

#include "cli/rig_picture.h"

namespace chainrig::cli {

bool PicturesAvailable() {
  return false;
}

void WriteRigPicture(const std::string& path, const std::vector<RigFrame>&, PictureSize) {
  throw std::runtime_error("cannot write " + path + ": pictures are not available in this tool");
}

}  // namespace chainrig::cli
