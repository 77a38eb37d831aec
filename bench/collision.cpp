// One 2D collision pass with 1 000, 10 000 and 50 000 colliders (half
// circles, half boxes, 10 % detecting, 5 % moved each frame), against
// Box2D's dynamic-tree broadphase doing the same work: the same proxies
// moved, every detecting shape's neighbours queried from the tree and
// tested exactly (b2TestOverlap), the overlapping pairs counted. For 1 000
// colliders also against brute force: every detecting collider tested
// against every other with our own shape tests. Moves are the same on both
// sides; each iteration times one frame of each, so the ratio is ours ÷
// baseline in time. Allocations per frame of our pass are counted (goal 0).
#include <benchmark/benchmark.h>

#include <box2d/b2_broad_phase.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <brio/collision/collider_circle.h>
#include <brio/collision/collider_obb.h>
#include <brio/collision/sys_collider_2d.h>
#include <brio/engine/frame_loop.h>
#include <brio/engine/scene_director.h>
#include <brio/engine/scene_object.h>
#include "support/alloc_counter.h"
#include "support/ratio.h"

namespace {

using brio::engine::Vector3;
using Clock = std::chrono::steady_clock;

struct Spec {
  bool circle;
  bool detect;
  float x, z, size, sizeZ, yaw;
};

// The scene and the moves of a few frames, the same for every side.
struct Scene {
  std::vector<Spec> specs;
  std::vector<std::vector<std::pair<int, Vector3>>> moves;  // per frame: collider, new position
};

Scene MakeScene(int count) {
  std::mt19937 random(static_cast<uint32_t>(count));
  const float side = 4.0f * std::sqrt(static_cast<float>(count));  // the same density at every size
  std::uniform_real_distribution<float> spot(-side / 2, side / 2), extent(0.5f, 2.0f), turn(0, 360), unit(0, 1);
  Scene scene;
  for (int i = 0; i < count; ++i) {
    scene.specs.push_back({i % 2 == 0, i % 10 == 0, spot(random), spot(random), extent(random), extent(random), turn(random)});
  }
  std::uniform_int_distribution<int> pick(0, count - 1);
  std::uniform_real_distribution<float> step(-1.0f, 1.0f);
  std::vector<Vector3> where;
  for (const Spec& s : scene.specs) where.push_back({s.x, 0, s.z});
  for (int frame = 0; frame < 64; ++frame) {
    std::vector<std::pair<int, Vector3>> moved;
    for (int m = 0; m < count / 20; ++m) {
      int i = pick(random);
      where[i] = {std::clamp(where[i].x + step(random), -side / 2, side / 2), 0,
                  std::clamp(where[i].z + step(random), -side / 2, side / 2)};
      moved.emplace_back(i, where[i]);
    }
    scene.moves.push_back(std::move(moved));
  }
  return scene;
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Ours: the colliders as components, the service's pass.
struct Ours {
  std::vector<brio::Collider2D*> colliders;
  brio::SysCollider2D* service = nullptr;
  int64_t reports = 0;

  explicit Ours(const Scene& scene) {
    brio::engine::Engine::Reset();
    auto* host = brio::engine::SceneObject::Create("SysCollider2D");
    service = host->Attach<brio::SysCollider2D>();
    for (const Spec& s : scene.specs) {
      auto* object = brio::engine::SceneObject::Create("C");
      object->transform().set_position({s.x, 0, s.z});
      object->transform().set_eulerDegrees({0, s.yaw, 0});
      brio::Collider2D* collider;
      if (s.circle) {
        auto* circle = object->Attach<brio::ColliderCircle>();
        circle->set_radis(s.size * 0.5f);
        collider = circle;
      } else {
        auto* box = object->Attach<brio::ColliderOBB>();
        box->set_size({s.size, 1, s.sizeZ});
        collider = box;
      }
      collider->detect = s.detect;
      collider->layerMask = 1;
      if (s.detect) {
        collider->onTriggerEnter.Add([this](brio::Collider2D&) { ++reports; });
        collider->onTriggerStay.Add([this](brio::Collider2D&) { ++reports; });
        collider->onTriggerExit.Add([this](brio::Collider2D&) { ++reports; });
      }
      colliders.push_back(collider);
    }
    service->CollisionPass();
  }
  ~Ours() { brio::engine::Engine::Reset(); }
  void Frame(const std::vector<std::pair<int, Vector3>>& moved) {
    for (const auto& [i, position] : moved) colliders[i]->set_position(position);
    service->CollisionPass();
  }
};

// Box2D: one proxy per collider in its broadphase, with its exact shape.
struct Box2D {
  struct Proxy {
    std::unique_ptr<b2Shape> shape;
    b2Transform transform;
    int32 id = 0;
    bool detect = false;
    b2AABB Bounds() const {
      b2AABB box;
      shape->ComputeAABB(&box, transform, 0);
      return box;
    }
  };
  b2BroadPhase broadPhase;
  std::vector<Proxy> proxies;
  int64_t overlaps = 0;
  int32 querying = 0;

  explicit Box2D(const Scene& scene) {
    for (const Spec& s : scene.specs) {
      Proxy proxy;
      proxy.transform.Set({s.x, s.z}, -s.yaw * b2_pi / 180.0f);
      if (s.circle) {
        auto circle = std::make_unique<b2CircleShape>();
        circle->m_radius = s.size * 0.5f;
        proxy.shape = std::move(circle);
      } else {
        auto box = std::make_unique<b2PolygonShape>();
        box->SetAsBox(s.size * 0.5f, s.sizeZ * 0.5f);
        box->m_radius = 0;
        proxy.shape = std::move(box);
      }
      proxy.detect = s.detect;
      proxies.push_back(std::move(proxy));
    }
    for (size_t i = 0; i < proxies.size(); ++i) {
      proxies[i].id = broadPhase.CreateProxy(proxies[i].Bounds(), reinterpret_cast<void*>(i));
    }
  }
  bool QueryCallback(int32 proxyId) {
    auto other = reinterpret_cast<size_t>(broadPhase.GetUserData(proxyId));
    const Proxy& a = proxies[static_cast<size_t>(querying)];
    const Proxy& b = proxies[other];
    if (static_cast<int32>(other) != querying && b2TestOverlap(a.shape.get(), 0, b.shape.get(), 0, a.transform, b.transform)) {
      ++overlaps;
    }
    return true;
  }
  void Frame(const std::vector<std::pair<int, Vector3>>& moved) {
    for (const auto& [i, position] : moved) {
      Proxy& proxy = proxies[static_cast<size_t>(i)];
      b2Vec2 displacement = b2Vec2(position.x, position.z) - proxy.transform.p;
      proxy.transform.p = {position.x, position.z};
      broadPhase.MoveProxy(proxy.id, proxy.Bounds(), displacement);
    }
    for (size_t i = 0; i < proxies.size(); ++i) {
      if (!proxies[i].detect) continue;
      querying = static_cast<int32>(i);
      broadPhase.Query(this, proxies[i].Bounds());
    }
  }
};

// Brute force with our own shapes: every detector against every collider.
struct BruteForce {
  Ours& ours;
  int64_t overlaps = 0;
  void Frame(const std::vector<std::pair<int, Vector3>>& moved) {
    for (const auto& [i, position] : moved) {
      ours.colliders[static_cast<size_t>(i)]->set_position(position);
      ours.colliders[static_cast<size_t>(i)]->ReComputeBound();
    }
    for (brio::Collider2D* a : ours.colliders) {
      if (!a->detect) continue;
      for (brio::Collider2D* b : ours.colliders) {
        if (a != b && a->boundry().Overlaps(b->boundry()) && a->IsIntersect(*b)) ++overlaps;
      }
    }
  }
};

template <class Baseline>
void SideBySide(benchmark::State& state, Ours& ours, Baseline& baseline, const Scene& scene) {
  double oursTime = 0, baseTime = 0;
  uint64_t allocations = 0;
  size_t frame = 0;
  for (auto _ : state) {
    const auto& moved = scene.moves[frame++ % scene.moves.size()];
    const uint64_t before = brio::bench::AllocationCount();
    Clock::time_point start = Clock::now();
    ours.Frame(moved);
    oursTime += Seconds(start);
    allocations += brio::bench::AllocationCount() - before;
    start = Clock::now();
    baseline.Frame(moved);
    baseTime += Seconds(start);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["ours_ms/pass"] = 1e3 * oursTime / frames;
  state.counters["base_ms/pass"] = 1e3 * baseTime / frames;
  state.counters["ours_allocs/frame"] = static_cast<double>(allocations) / frames;
  brio::bench::ReportRatio(state, oursTime, baseTime);
}

void AgainstBox2D(benchmark::State& state) {
  const Scene scene = MakeScene(static_cast<int>(state.range(0)));
  Ours ours(scene);
  Box2D box2d(scene);
  // Warm up both sides over every move set (pools filled, lists grown).
  for (const auto& moved : scene.moves) {
    ours.Frame(moved);
    box2d.Frame(moved);
  }
  SideBySide(state, ours, box2d, scene);
  benchmark::DoNotOptimize(ours.reports);
  benchmark::DoNotOptimize(box2d.overlaps);
}

void AgainstBruteForce(benchmark::State& state) {
  const Scene scene = MakeScene(static_cast<int>(state.range(0)));
  Ours ours(scene);
  BruteForce brute{ours};
  for (const auto& moved : scene.moves) ours.Frame(moved);
  SideBySide(state, ours, brute, scene);
  benchmark::DoNotOptimize(brute.overlaps);
}

BENCHMARK(AgainstBox2D)->Name("CollisionPass/vs Box2D broadphase")->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(AgainstBruteForce)->Name("CollisionPass/vs brute force")->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
