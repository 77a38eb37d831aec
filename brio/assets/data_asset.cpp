/*
 * Builds data assets from text through the engine's reflection and copies them by writing their
 * fields out and reading them back. Static initialisers register the types and install Read() as
 * the decoder for the Data kind. Read() finds the class by the name in the text, while Clone()
 * takes it from the live object; both then create and fill the new object the same way.
 */
#include <brio/assets/data_asset.h>

#include <brio/assets/asset_collector.h>

#include <brio/engine/bundle/asset_decoders.h>
#include <brio/engine/content/text_file.h>
#include <brio/engine/document.h>
#include <brio/engine/reflect.h>

namespace brio {
namespace {

const auto reflectDataAsset = engine::Reflect<DataAsset>("DataAsset");
const auto reflectAssetCollector =
    engine::Reflect<AssetCollector>("AssetCollector").Base<DataAsset>().Field("assets", &AssetCollector::assets);

constexpr std::string_view kDataBlock = "data";

// A new object of the registered data asset type `typeName`.
std::shared_ptr<DataAsset> NewDataAsset(const engine::ClassInfo& info) {
  // New() returns an untyped pointer, and the cast may yield a different address, so on failure
  // Delete() must get the original one.
  void* object = info.New();
  auto* data = static_cast<DataAsset*>(info.CastTo(object, engine::ClassOf<DataAsset>()));
  if (data == nullptr) {
    info.Delete(object);
    return nullptr;
  }
  return std::shared_ptr<DataAsset>(data);
}

const bool kDecoderInstalled = [] {
  engine::AssetDecoders::Set(engine::AssetKind::Data, [](std::string name, engine::AssetKind, std::vector<uint8_t> bytes) {
    // The view borrows `bytes`, which lives only until this call ends.
    return DataAsset::Read(std::move(name), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  });
  return true;
}();

}  // namespace

std::shared_ptr<engine::Object> DataAsset::Read(std::string name, std::string_view text) {
  engine::Document document = engine::ParseDocument(text, name);
  // Text without exactly one "data" block, such as an empty document or one with two blocks, is
  // kept as a plain text file of the Data kind rather than rejected.
  if (document.blocks.size() != 1 || document.blocks[0].kind != kDataBlock) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    return std::make_shared<engine::TextFile>(std::move(name), engine::AssetKind::Data, std::move(bytes));
  }
  const engine::Block& block = document.blocks[0];
  const engine::ClassInfo* info = engine::FindClass(block.name);
  // The null test must come first, as the later tests dereference `info`.
  std::shared_ptr<DataAsset> data =
      info != nullptr && info->IsA(engine::ClassOf<DataAsset>()) && info->creatable() ? NewDataAsset(*info) : nullptr;
  if (!data) {
    throw Error(name + ":" + std::to_string(block.place.line) + ":" + std::to_string(block.place.column) + ": " +
                block.name + " is no registered data asset type");
  }
  engine::ReadContext context(name);
  // Fields are read against the object's dynamic class and the address that belongs to it, not
  // against the DataAsset base.
  auto [dynamic, address] = engine::ClassOfObject(data.get());
  engine::ReadFields(*dynamic, address, block.settings, context);
  // The name is moved only now because the error text and the read context above still need it.
  data->set_name(std::move(name));
  return data;
}

std::shared_ptr<engine::Asset> DataAsset::Clone() const {
  auto [info, address] = engine::ClassOfObject(const_cast<DataAsset*>(this));
  std::shared_ptr<DataAsset> copy = NewDataAsset(*info);
  if (!copy) throw Error("The data asset " + name() + " cannot be copied");
  engine::WriteContext write;
  engine::DataNode fields = engine::WriteFields(*info, address, write);
  engine::ReadContext read(name());
  auto [copyInfo, copyAddress] = engine::ClassOfObject(copy.get());
  engine::ReadFields(*copyInfo, copyAddress, fields, read);
  // The name is not among the fields registered above, so it is carried over separately.
  copy->set_name(name());
  return copy;
}

}  // namespace brio
