// One 2D collision pass with 1 000, 10 000 and 50 000 colliders (half
// circles, half boxes, 10 % detecting, 5 % moved each frame), against
// Box2D's dynamic-tree broadphase doing the same work: the same proxies
// moved, every detecting shape's neighbours queried from the tree and
// tested exactly (b2TestOverlap), the overlapping pairs counted. For 1 000
// colliders also against brute force: every detecting collider tested
// against every other with our own shape tests. Moves are the same on both
// sides; each iteration times one frame of each, so the ratio is ours ÷
// baseline in time.
//
// The moved colliders take a random walk that never repeats, so every
// timed frame meets overlaps and crowding that no earlier frame met (a
// replayed loop of moves would hide allocations that only come with new
// encounters). Allocations per frame of our pass are counted after a
// warm-up (goal 0), beside the quad-tree nodes that splits created in the
// same frames: a node splits once in the tree's life (nodes never merge),
// so those allocations end when the tree has taken the scene's shape.
#include <benchmark/benchmark.h>

#include <box2d/b2_broad_phase.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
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

// The same density at every size: one collider per 16 square units.
float SceneSide(int count) { return 4.0f * std::sqrt(static_cast<float>(count)); }

// Frames each side runs before the timed ones: pools filled, lists grown,
// the trees split where the starting scene is crowded.
constexpr int kWarmUpFrames = 100;

// The colliders, the same for every side.
std::vector<Spec> MakeScene(int count) {
  std::mt19937 random(static_cast<uint32_t>(count));
  const float side = SceneSide(count);
  std::uniform_real_distribution<float> spot(-side / 2, side / 2), extent(0.5f, 2.0f), turn(0, 360);
  std::vector<Spec> specs;
  for (int i = 0; i < count; ++i) {
    specs.push_back({i % 2 == 0, i % 10 == 0, spot(random), spot(random), extent(random), extent(random), turn(random)});
  }
  return specs;
}

// Each frame, 5 % of the colliders (picked at random) step up to one unit
// along each axis, staying inside the scene. Made between the timed parts
// of a frame and handed to both sides.
class Walk {
 public:
  explicit Walk(const std::vector<Spec>& specs)
      : random_(static_cast<uint32_t>(specs.size()) + 1),
        half_(SceneSide(static_cast<int>(specs.size())) / 2),
        pick_(0, static_cast<int>(specs.size()) - 1) {
    for (const Spec& s : specs) where_.push_back({s.x, 0, s.z});
  }
  const std::vector<std::pair<int, Vector3>>& Next() {
    moved_.clear();
    for (size_t m = 0; m < where_.size() / 20; ++m) {
      const int i = pick_(random_);
      Vector3& at = where_[static_cast<size_t>(i)];
      at = {std::clamp(at.x + step_(random_), -half_, half_), 0, std::clamp(at.z + step_(random_), -half_, half_)};
      moved_.emplace_back(i, at);
    }
    return moved_;
  }

 private:
  std::mt19937 random_;
  float half_;
  std::uniform_int_distribution<int> pick_;
  std::uniform_real_distribution<float> step_{-1.0f, 1.0f};
  std::vector<Vector3> where_;
  std::vector<std::pair<int, Vector3>> moved_;
};

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Ours: the colliders as components, the service's pass.
struct Ours {
  std::vector<brio::Collider2D*> colliders;
  brio::SysCollider2D* service = nullptr;
  int64_t reports = 0;

  explicit Ours(const std::vector<Spec>& specs) {
    brio::engine::Engine::Reset();
    auto* host = brio::engine::SceneObject::Create("SysCollider2D");
    service = host->Attach<brio::SysCollider2D>();
    for (const Spec& s : specs) {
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

  explicit Box2D(const std::vector<Spec>& specs) {
    for (const Spec& s : specs) {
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

// Nodes of every layer's tree.
int64_t TreeNodes(const brio::QuadTree* node) {
  if (node == nullptr) return 0;
  int64_t count = 1;
  for (const brio::QuadTree* child : node->childs) count += TreeNodes(child);
  return count;
}
int64_t TreeNodes(const brio::SysCollider2D& service) {
  int64_t count = 0;
  for (const auto& tree : service.quadTrees) count += TreeNodes(tree.get());
  return count;
}

template <class Baseline>
void SideBySide(benchmark::State& state, Ours& ours, Baseline& baseline, Walk& walk) {
  for (int frame = 0; frame < kWarmUpFrames; ++frame) {
    const auto& moved = walk.Next();
    ours.Frame(moved);
    baseline.Frame(moved);
  }
  double oursTime = 0, baseTime = 0;
  uint64_t allocations = 0;
  const int64_t nodesBefore = TreeNodes(*ours.service);
  for (auto _ : state) {
    state.PauseTiming();
    const auto& moved = walk.Next();
    state.ResumeTiming();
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
  state.counters["ours_new_nodes/frame"] = static_cast<double>(TreeNodes(*ours.service) - nodesBefore) / frames;
  brio::bench::ReportRatio(state, oursTime, baseTime);
}

void AgainstBox2D(benchmark::State& state) {
  const std::vector<Spec> specs = MakeScene(static_cast<int>(state.range(0)));
  Ours ours(specs);
  Box2D box2d(specs);
  Walk walk(specs);
  SideBySide(state, ours, box2d, walk);
  benchmark::DoNotOptimize(ours.reports);
  benchmark::DoNotOptimize(box2d.overlaps);
}

void AgainstBruteForce(benchmark::State& state) {
  const std::vector<Spec> specs = MakeScene(static_cast<int>(state.range(0)));
  Ours ours(specs);
  BruteForce brute{ours};
  Walk walk(specs);
  SideBySide(state, ours, brute, walk);
  benchmark::DoNotOptimize(brute.overlaps);
}

BENCHMARK(AgainstBox2D)->Name("CollisionPass/vs Box2D broadphase")->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(AgainstBruteForce)->Name("CollisionPass/vs brute force")->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
