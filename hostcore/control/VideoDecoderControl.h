// The video library seen from tests: what is still started, made and decoded.
#pragma once

namespace VideoDecoderControl {
int LibrariesStarted();
int LiveDecoders();
int PicturesDecoded();
}  // namespace VideoDecoderControl
