#pragma once
// Making live hierarchies from templates, and cloning.
//
// Spawn builds the whole hierarchy first (objects, transforms, layers,
// components created by their registered type names, every serialised field
// set and every reference resolved) and only then activates it, so that each
// component's creation and enable hooks run as for any new object, in the
// engine's activation order, and already see their fields and links. If
// anything fails before that, nothing of the hierarchy is left behind.
//
// Clone copies a live hierarchy through its serialised state: links that
// point at an object or component inside the copied hierarchy point at the
// copy's counterpart; links to anything outside stay as they are.
#include <brio/engine/scene_object.h>
#include <brio/engine/template.h>

namespace brio::engine {

// A new hierarchy made from `templ`, a root of the active scene or the last
// child of `parent`. brio::Error (naming the file and line:column) for an
// unknown or non-component type name, a field value of the wrong kind, or a
// reference to the wrong kind of target. Settings that the component type
// does not have are logged as warnings and skipped.
SceneObject* Spawn(const Template& templ, SceneObject* parent = nullptr);

// The live hierarchy under `root` as a template: every object and component
// gets an anchor, links inside become references, links outside stay live
// links (such a template can be instantiated but not written to a file).
// brio::Error for a component whose type is not registered.
Template Capture(SceneObject& root);

// Spawn(Capture(original), parent).
SceneObject* Clone(SceneObject& original, SceneObject* parent = nullptr);

}  // namespace brio::engine
