/*
 * Widens each byte of a name, as unsigned, to one key unit, so key order is byte order.
 */
#include "platform/name_order.h"

namespace platform {

std::u16string NameKey(const std::string& name) {
  std::u16string key(name.size(), u'\0');
  for (size_t i = 0; i < name.size(); ++i) key[i] = static_cast<unsigned char>(name[i]);
  return key;
}

}  // namespace platform
