/*
 * Registers a small class hierarchy and then reaches its fields, properties and methods by name,
 * checking values, refusals and error texts. The registrations run during static initialization,
 * before any test looks a class up. A lookup starts from a class found by name or from a live
 * object, and yields a member together with the object address to use with it; Get, Set and Invoke
 * must be given that address, since a base part can lie elsewhere than the whole object. Values
 * travel as std::any, so types have to match exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeindex>

#include <brio/engine/error.h>
#include <brio/engine/reflect.h>
#include <brio/testing/log_capture.h>
#include "support/error_message.h"

namespace {

using brio::test::ErrorMessage;

using brio::engine::ClassFor;
using brio::engine::ClassInfo;
using brio::engine::ClassOfObject;
using brio::engine::FindClass;
using brio::engine::Reflect;

struct Animal {
  // The virtual destructor makes the class polymorphic, which finding the dynamic class through an
  // Animal pointer and the dynamic_cast below both need.
  virtual ~Animal() = default;
  int32_t legs = 4;
  std::string name = "rex";
  std::string sound() const { return sound_; }
  void set_sound(std::string value) { sound_ = std::move(value); }
  int32_t age() const { return 3; }
  std::string Speak(const std::string& prefix) { return prefix + sound_; }
  int32_t Legs() const { return legs; }
  static int32_t Twice(int32_t value) { return value * 2; }

 private:
  std::string sound_ = "woof";
};

// Takes up room in front of Animal inside Dog. It is left unregistered on purpose of the tests
// that expect a refused cast and a failing New.
struct Padding {
  virtual ~Padding() = default;
  double pad[3] = {};
};

// Animal is not at offset 0 of Dog, so every inherited access needs the
// pointer adjusted.
struct Dog : Padding, Animal {
  std::string breed = "collie";
  // `total` is output only: the incoming value is overwritten. It lets a test see whether a
  // reference parameter is copied back to the caller's arguments.
  void Grow(int32_t by, int32_t& total) {
    legs += by;
    total = legs;
  }
  void Fail() { throw brio::Error("no"); }
};

// Dog registers before Animal: the base is found whichever registers first.
const auto reflectDog = Reflect<Dog>("ReflectDog")
                            .Base<Animal>()
                            .Field("breed", &Dog::breed)
                            .Method("Grow", &Dog::Grow)
                            .Method("Fail", &Dog::Fail);
// The order of the Field calls is the order in which ForeachField visits them. A Property given
// only a getter, like age, is read-only.
const auto reflectAnimal = Reflect<Animal>("ReflectAnimal")
                               .Field("legs", &Animal::legs)
                               .Field("name", &Animal::name)
                               .Property("sound", &Animal::sound, &Animal::set_sound)
                               .Property("age", &Animal::age)
                               .Method("Speak", &Animal::Speak)
                               .Method("Legs", &Animal::Legs)
                               .Method("Twice", &Animal::Twice);

TEST(Reflection, FindsClassesByNameAndInheritsBaseMembersInOrder) {
  const ClassInfo* dog = FindClass("ReflectDog");
  ASSERT_NE(dog, nullptr);
  // Comparing addresses is enough, since looking up a name gives the same ClassInfo that the
  // derived class holds as its base.
  EXPECT_EQ(dog->base(), FindClass("ReflectAnimal"));
  EXPECT_TRUE(dog->IsA(*FindClass("ReflectAnimal")));
  EXPECT_FALSE(FindClass("ReflectAnimal")->IsA(*dog));
  EXPECT_EQ(FindClass("NoSuchClass"), nullptr);

  Dog rex;
  std::vector<std::string> names;
  std::vector<std::type_index> types;
  // `owner` is the address that belongs to the field, which for legs and name is not the start of
  // rex; reading them from &rex would hit Padding. Base fields come first, and properties are not
  // visited.
  dog->ForeachField(&rex, [&](const brio::engine::FieldInfo& field, void* owner) {
    names.push_back(field.name);
    types.push_back(field.Get(owner).type());
  });
  EXPECT_EQ(names, (std::vector<std::string>{"legs", "name", "breed"}));
  EXPECT_EQ(types, (std::vector<std::type_index>{typeid(int32_t), typeid(std::string), typeid(std::string)}));
}

TEST(Reflection, FieldsThroughABasePointerUseTheDynamicClassAndAdjustedAddress) {
  Dog rex;
  Animal* animal = &rex;
  // The static type is Animal, but the result describes Dog and `object` is the address of the
  // whole Dog, which is why breed can be found through it below.
  auto [info, object] = ClassOfObject(animal);
  ASSERT_EQ(info, FindClass("ReflectDog"));

  auto legs = info->FindField(object, "legs");
  ASSERT_TRUE(legs);
  EXPECT_EQ(std::any_cast<int32_t>(legs.member->Get(legs.object)), 4);
  EXPECT_TRUE(legs.member->Set(legs.object, std::any(int32_t{6})));
  EXPECT_EQ(rex.legs, 6);

  auto breed = info->FindField(object, "breed");
  ASSERT_TRUE(breed);
  EXPECT_EQ(std::any_cast<std::string>(breed.member->Get(breed.object)), "collie");
  EXPECT_FALSE(info->FindField(object, "sound"));  // a property, not a field
}

TEST(Reflection, WrongTypesAreRefusedAndLeaveTheValue) {
  Dog rex;
  auto [info, object] = ClassOfObject(&rex);
  auto legs = info->FindField(object, "legs");
  // No conversion takes place, not even from a wider integer whose value would fit. An empty any
  // is refused as well.
  EXPECT_FALSE(legs.member->Set(legs.object, std::any(int64_t{6})));
  EXPECT_FALSE(legs.member->Set(legs.object, std::any(std::string("6"))));
  EXPECT_FALSE(legs.member->Set(legs.object, std::any()));
  EXPECT_EQ(rex.legs, 4);

  auto sound = info->FindProperty(object, "sound");
  ASSERT_TRUE(sound);
  EXPECT_FALSE(sound.member->Set(sound.object, std::any("meow")));  // const char*, not std::string
  EXPECT_TRUE(sound.member->Set(sound.object, std::any(std::string("meow"))));
  EXPECT_EQ(rex.sound(), "meow");

  auto age = info->FindProperty(object, "age");
  ASSERT_TRUE(age);
  EXPECT_FALSE(age.member->writable());
  // Setting a read-only property reports false rather than throwing, and reading it still works.
  EXPECT_FALSE(age.member->Set(age.object, std::any(int32_t{9})));
  EXPECT_EQ(std::any_cast<int32_t>(age.member->Get(age.object)), 3);
}

TEST(Reflection, MethodsOfAnyArityWithResultsReferencesAndStatics) {
  Dog rex;
  auto [info, object] = ClassOfObject(&rex);

  std::vector<std::any> args{std::string("say ")};
  auto speak = info->FindMethod(object, "Speak");
  ASSERT_TRUE(speak);
  EXPECT_EQ(std::any_cast<std::string>(speak.member->Invoke(speak.object, args)), "say woof");

  std::vector<std::any> none;
  auto legs = info->FindMethod(object, "Legs");
  EXPECT_EQ(std::any_cast<int32_t>(legs.member->Invoke(legs.object, none)), 4);

  // Grow adds 2 to the 4 legs and stores 6 in `total`, which must then show up in the second
  // element in place of the 0. A void method returns an empty any.
  std::vector<std::any> grow{int32_t{2}, int32_t{0}};
  auto growMethod = info->FindMethod(object, "Grow");
  EXPECT_FALSE(growMethod.member->Invoke(growMethod.object, grow).has_value());
  EXPECT_EQ(rex.legs, 6);
  EXPECT_EQ(std::any_cast<int32_t>(grow[1]), 6);  // the reference parameter wrote back

  std::vector<std::any> seven{int32_t{7}};
  // A static method needs no object, so null serves for both the lookup and the call. Dog finds it
  // although it is registered on Animal.
  auto twice = info->FindMethod(nullptr, "Twice");
  ASSERT_TRUE(twice);
  EXPECT_TRUE(twice.member->isStatic);
  EXPECT_EQ(std::any_cast<int32_t>(twice.member->Invoke(nullptr, seven)), 14);
  EXPECT_TRUE(info->HasMethod("Twice"));
  EXPECT_FALSE(info->HasMethod("Bark"));
}

TEST(Reflection, BadArgumentsThrowNamingTheMethod) {
  Dog rex;
  auto [info, object] = ClassOfObject(&rex);
  auto grow = info->FindMethod(object, "Grow");
  struct Case {
    std::vector<std::any> args;
    std::string message;
  };
  // The count is checked first, then each argument, numbered from 1. The type names are those of
  // the platform: "long" for int64_t holds where that is its underlying type, as on 64-bit Linux.
  std::vector<Case> cases{
      {{}, "ReflectDog.Grow takes 2 argument(s), got 0"},
      {{int32_t{1}}, "ReflectDog.Grow takes 2 argument(s), got 1"},
      {{int64_t{1}, int32_t{0}}, "argument 1 of ReflectDog.Grow: expected int, got long"},
      {{int32_t{1}, std::any()}, "argument 2 of ReflectDog.Grow: expected int, got nothing"},
  };
  for (Case& c : cases) {
    EXPECT_EQ(ErrorMessage([&] { grow.member->Invoke(grow.object, c.args); }), c.message);
  }
  // The last case has a good first argument and a bad second one, so an unchanged 4 shows that
  // Grow is not entered until all arguments have passed.
  EXPECT_EQ(rex.legs, 4);
}

TEST(Reflection, CreatesRegisteredClassesByName) {
  const ClassInfo* dog = FindClass("ReflectDog");
  ASSERT_TRUE(dog->creatable());
  void* made = dog->New();
  // CastTo returns an address already moved to the Animal part, so the static_cast from void* is
  // right. Casting `made` itself to Animal* would point at Padding.
  auto* animal = static_cast<Animal*>(dog->CastTo(made, *FindClass("ReflectAnimal")));
  ASSERT_NE(animal, nullptr);
  EXPECT_NE(static_cast<void*>(animal), made);  // adjusted past Padding
  EXPECT_NE(dynamic_cast<Dog*>(animal), nullptr);
  EXPECT_EQ(animal->legs, 4);
  EXPECT_EQ(dog->CastTo(made, ClassFor(typeid(Padding))), nullptr);  // not a registered base
  // Delete takes the address New returned, not the adjusted `animal`.
  dog->Delete(made);

  // ClassFor still gives a ClassInfo for an unregistered type, but one that cannot create objects.
  EXPECT_THROW(ClassFor(typeid(Padding)).New(), brio::Error);
}

TEST(Reflection, ASecondClassUnderATakenNameIsReportedAndNotFoundByName) {
  struct Impostor {};
  // The capture has to exist before the registration below, which is what writes the message.
  brio::test::LogCapture log;
  Reflect<Impostor>("ReflectDog");
  // The first class keeps the name; the later one does not replace it.
  EXPECT_EQ(FindClass("ReflectDog"), &ClassFor(typeid(Dog)));
  EXPECT_TRUE(log.Contains("two classes are registered under the name ReflectDog"));
}

}  // namespace
