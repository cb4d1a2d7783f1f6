#include "client/model/data_center.h"

#include <memory>

namespace vemla {
namespace {

std::unique_ptr<CDataCenter>& Instance() {
  static std::unique_ptr<CDataCenter> instance;
  return instance;
}

}  // namespace

CDataCenter& CDataCenter::GetInstance() {
  auto& instance = Instance();
  if (!instance) instance.reset(new CDataCenter);
  return *instance;
}

void CDataCenter::DestroyInstance() {
  auto& instance = Instance();
  if (!instance) return;
  // Tasks stop while the rest of the model that they may still read is whole.
  instance->downloads.Close();
  instance->uploads.Close();
  instance.reset();
}

void CDataCenter::ClearCurrentUser() {
  uploads.Close();
  current_user = {};
  my_space = {};
}

}  // namespace vemla
