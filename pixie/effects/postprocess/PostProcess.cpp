/*
 * Keeps the post-processing class constructible and callable from scripts, with the error in the
 * log as its one visible effect.
 */
#include "pixie/effects/postprocess/PostProcess.h"

#include "pixie/util/PxEngineLog.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

// The shader source is unnamed and unread, so the same error is logged with or without one.
PostProcess::PostProcess(const std::string&) {
  engineLog::error("Post processing is only supported by older versions of the renderer; use shader filters instead.");
}

}  // namespace pixie

using pixie::PostProcess;

// `to` is registered with a setter and no getter.
RT_REFLECT(PostProcess, "pixie.effects.postprocess.PostProcess") {
  c.method("enable", &PostProcess::enable, {rt::Value()})
      .method("capture", &PostProcess::capture)
      .method("rebuild", &PostProcess::rebuild)
      .method("update", &PostProcess::update)
      .method("render", &PostProcess::render)
      .method("setUniform", &PostProcess::setUniform)
      .property("to", nullptr, &PostProcess::set_to)
      .constructor<std::string>({rt::Value("")});
}
