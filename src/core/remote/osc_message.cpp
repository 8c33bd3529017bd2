#include "core/remote/osc_message.h"

namespace gb {

namespace {

void PutString(std::string& out, std::string_view text) {
  out.append(text);
  out.append(4 - text.size() % 4, '\0');
}

void PutU32(std::string& out, std::uint32_t n) {
  for (int nShift = 24; nShift >= 0; nShift -= 8)
    out += static_cast<char>((n >> nShift) & 0xFFu);
}

} // namespace

std::string WriteOscMessage(const COscMessage& message) {
  std::string strTags = ",";
  for (const COscArg& arg : message.args)
    strTags += arg.cType == 'i' || arg.cType == 's' || arg.cType == 'T' || arg.cType == 'F'
                   ? arg.cType
                   : 'N';
  std::string out;
  PutString(out, message.strAddress);
  PutString(out, strTags);
  for (const COscArg& arg : message.args) {
    if (arg.cType == 'i')
      PutU32(out, static_cast<std::uint32_t>(arg.nInteger));
    else if (arg.cType == 's')
      PutString(out, std::string_view(arg.strText).substr(0, arg.strText.find('\0')));
  }
  return out;
}

} // namespace gb
