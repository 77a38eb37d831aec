#pragma once
// Services whose creation descriptor names a built-in resource
// (MonoSingletonAttribute with resource true) are cloned from the template
// of that path in the application's resources folder ("Core/MgrUpgrade" is
// <resourcesPath>/Core/MgrUpgrade.tmpl). The library installs this loader
// when it is loaded.
#include <string>

#include <brio/engine/scene_object.h>

namespace brio {

// A new instance of the built-in template at `path`, a root of the active
// scene. brio::Error when there is no such template, or it cannot be read,
// parsed or instantiated.
engine::SceneObject* CloneBuiltinTemplate(const std::string& path);

// Makes CloneBuiltinTemplate the loader of services' built-in templates
// (again, after a test replaced it).
void UseBuiltinTemplates();

}  // namespace brio
