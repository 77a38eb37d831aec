/*
 * Points the engine's resources path at a temporary folder and writes the collision service's
 * template there, so each test runs with settings of its own. Colliders made by the helpers get
 * listeners that append one line per callback to a shared log. Frame() empties that log, runs one
 * step and returns what was added. Settings have to be written before the first collider brings
 * the service up.
 */
#include "collision/collision_fixture.h"

#include <brio/core/builtin_templates.h>
#include <brio/engine/application.h>
#include <brio/engine/resources.h>
#include <brio/engine/scene_object.h>

namespace brio::test {

// The old resources path is saved in the initializer list, before the body replaces it, so the
// destructor can restore it.
CollisionTest::CollisionTest() : previousResources_(engine::Application::resourcesPath()) {
  UseBuiltinTemplates();
  engine::Application::set_resourcesPath(resources_.path().string());
  UseSettings("[-1000, -1000, 2000, 2000]", 20, 5);
}

CollisionTest::~CollisionTest() {
  engine::Application::set_resourcesPath(previousResources_);
  engine::Resources::ClearCache();
}

void CollisionTest::UseSettings(const std::string& quad, int maxSize, float threshold) {
  WriteFile(resources_.path() / "Core/SysTrigger2D.tmpl",
            "object \"SysCollider2D\" {\n  component SysCollider2D { quad: " + quad + ", maxSize: " +
                std::to_string(maxSize) + ", threshold: " + std::to_string(threshold) + " }\n}\n");
  // Without this, a template cached from an earlier call, such as the constructor's defaults,
  // could be used instead of the new text.
  engine::Resources::ClearCache();
}

ColliderCircle* CollisionTest::Circle(const std::string& name, float x, float z, float radius, bool detect) {
  auto* object = engine::SceneObject::Create(name);
  // Placed before the collider is attached, because a collider registers at the position it has
  // when created.
  object->transform().set_position({x, 0, z});
  auto* circle = object->Attach<ColliderCircle>();
  circle->set_radis(radius);
  circle->detect = detect;
  circle->layerMask = 1;
  Listen(*circle);
  return circle;
}

ColliderOBB* CollisionTest::Box(const std::string& name, float x, float z, float sizeX, float sizeZ, float yaw,
                                bool detect) {
  auto* object = engine::SceneObject::Create(name);
  object->transform().set_position({x, 0, z});
  object->transform().set_eulerDegrees({0, yaw, 0});
  auto* box = object->Attach<ColliderOBB>();
  box->set_size({sizeX, 1, sizeZ});
  box->detect = detect;
  box->layerMask = 1;
  Listen(*box);
  return box;
}

void CollisionTest::Listen(Collider2D& collider) {
  // The listener's own name is copied into the callbacks, while the other collider's name is read
  // when the callback runs.
  const std::string name = collider.name();
  collider.onTriggerEnter.Add([this, name](Collider2D& other) { heard.push_back(name + " enter " + other.name()); });
  collider.onTriggerStay.Add([this, name](Collider2D& other) { heard.push_back(name + " stay " + other.name()); });
  collider.onTriggerExit.Add([this, name](Collider2D& other) { heard.push_back(name + " exit " + other.name()); });
}

std::vector<std::string> CollisionTest::Frame() {
  heard.clear();
  Step();
  return heard;
}

}  // namespace brio::test
