/*
 * Talks to the logger through libusb's 0.1 interface using control transfers that pass through the
 * one shared m_buffer. Each operation calls Open, which revalidates or finds the device record,
 * does its transfers, then calls Close. The record and m_configuredKey are shared between calls.
 * Locate flags a device whose key differs from the last configured one, and Open then selects its
 * configuration once. Failed forgets the record when a transfer shows the node has gone, so the
 * next Open searches the busses again.
 */
#include "device/VellUSB.h"

#include <usb.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// Every transfer reads into or writes from this zeroed buffer.
VellUSB::VellUSB() : m_handle(nullptr), m_device(nullptr) {
  std::memset(m_buffer, 0, sizeof m_buffer);
}

VellUSB::~VellUSB() = default;

bool VellUSB::IsDemoLogger() const {
  // Without a device record this is false.
  return m_device && m_device->descriptor.bcdDevice == DEMO_LOGGER_RELEASE;
}

// Opens once only to select the configuration, then closes. It returns true even if that open
// fails, so Open's own usb_open reports the failure.
bool VellUSB::FindDevice() {
  m_handle = nullptr;
  if (!Locate()) return false;
  m_needsConfiguration = false;
  m_configuredKey = DeviceKey();
  m_handle = usb_open(m_device);
  if (m_handle) {
    SelectConfiguration();
    usb_close(m_handle);
    m_handle = nullptr;
  }
  return true;
}

bool VellUSB::Locate() {
  usb_init();
  usb_find_busses();
  usb_find_devices();
  m_device = nullptr;
  for (struct usb_bus* bus = usb_get_busses(); bus && !m_device; bus = bus->next)
    for (struct usb_device* dev = bus->devices; dev; dev = dev->next)
      if (dev->descriptor.idVendor == LOGGER_VENDOR_ID && dev->descriptor.idProduct == LOGGER_PRODUCT_ID) {
        m_device = dev;
        break;
      }
  // A different or replugged node needs configuring again on its next Open.
  if (m_device && DeviceKey() != m_configuredKey) m_needsConfiguration = true;
  return m_device != nullptr;
}

std::string VellUSB::DeviceKey() const {
  if (!m_device || !m_device->bus) return std::string();
  // Built from the bus directory, the node name and, when stat succeeds, the node's inode, so a
  // node recreated under the same names can give a new key. Slashes and spaces become underscores.
  std::string key = std::string(m_device->bus->dirname) + "-" + m_device->filename;
  const std::string node = std::string("/dev/bus/usb/") + m_device->bus->dirname + "/" + m_device->filename;
  struct stat st {};
  if (stat(node.c_str(), &st) == 0) {
    char inode[32];
    std::snprintf(inode, sizeof inode, "-%llu", static_cast<unsigned long long>(st.st_ino));
    key += inode;
  }
  for (char& c : key)
    if (c == '/' || c == ' ') c = '_';
  return key;
}

int VellUSB::SelectConfiguration() {
  // A standard host-to-device SET_CONFIGURATION choosing configuration 1, with no data stage.
  return usb_control_msg(m_handle, 0x00, USB_SET_CONFIGURATION, 1, 0, nullptr, 0,
                         USB_TIMEOUT_SHORT);
}

int VellUSB::ControlIn(int request, int value, int index, int length, int timeout) {
  // The request is cut to a byte and value and index to 16 bits, as the setup packet holds them.
  // length must fit m_buffer.
  return usb_control_msg(m_handle, USB_TYPE_IN, request & 0xFF, value & 0xFFFF, index & 0xFFFF,
                         reinterpret_cast<char*>(m_buffer), length, timeout);
}

int VellUSB::ControlOut(int request, int value, int index, int length, int timeout) {
  return usb_control_msg(m_handle, USB_TYPE_OUT, request & 0xFF, value & 0xFFFF, index & 0xFFFF,
                         reinterpret_cast<char*>(m_buffer), length, timeout);
}

VellUSB::OpenResult VellUSB::Open() {
  m_accessDenied = false;
  // Another link's bus search may have dropped our device record from libusb's lists (and
  // freed it): only use the record while the lists still hold it.
  if (m_device) {
    bool listed = false;
    for (struct usb_bus* bus = usb_get_busses(); bus && !listed; bus = bus->next)
      for (struct usb_device* dev = bus->devices; dev; dev = dev->next)
        if (dev == m_device) {
          listed = true;
          break;
        }
    if (!listed) m_device = nullptr;
  }
  if (!m_device && !FindDevice()) return OpenResult::NotFound;
  errno = 0;
  // errno is cleared first, so a leftover value is not taken as the reason for an open that fails.
  m_handle = usb_open(m_device);
  if (!m_handle) {
    m_accessDenied = errno == EACCES || errno == EPERM;
    m_device = nullptr;
    return OpenResult::OpenFailed;
  }
  // A key change seen by Locate is handled once, here, on the next Open.
  if (m_needsConfiguration) {
    m_needsConfiguration = false;
    m_configuredKey = DeviceKey();
    SelectConfiguration();
  }
  return OpenResult::Opened;
}

void VellUSB::Close() {
  if (m_handle) usb_close(m_handle);
  m_handle = nullptr;
}

// Notes what a failed transfer says. A node that has gone (unplugged) would fail forever on
// the stale record; forgetting it lets the next operation find a replugged logger again.
// Other failures (a stall, a time-out) keep the device, as a refused request is not a loss.
// A node opened without write access refuses every transfer: the user lacks permission.
int VellUSB::Failed(int transferResult) {
  // Negative results are errno codes; the result is returned unchanged so callers can test it for
  // < 0.
  if (transferResult >= 0) return transferResult;
  switch (-transferResult) {
    case ENODEV:
    case EBADF:
    case ENOENT:
    case ENXIO:
    case ESHUTDOWN:
      m_device = nullptr;
      break;
    case EPERM:
    case EACCES:
      m_accessDenied = true;
      break;
    default:
      break;
  }
  return transferResult;
}

// Turns Open's outcome into the code callers get.
static UsbResult OpenFailure(bool notFound) { return notFound ? USB_NOT_FOUND : USB_OPEN_FAILED; }

// The generic request: one configuration re-selection and one repeat on failure.
UsbResult VellUSB::Generic(bool in, int request, int value, int index, int length, int timeout) {
  const OpenResult opened = Open();
  if (opened != OpenResult::Opened) return OpenFailure(opened == OpenResult::NotFound);
  const auto transfer = [&] {
    return in ? ControlIn(request, value, index, length, timeout) : ControlOut(request, value, index, length, timeout);
  };
  // Any failure re-selects the configuration and tries the transfer once more. Each exit closes
  // the handle.
  if (Failed(transfer()) < 0) {
    if (SelectConfiguration() < 0) {
      Close();
      return USB_CONFIG_FAILED;
    }
    if (Failed(transfer()) < 0) {
      Close();
      return USB_RETRY_FAILED;
    }
  }
  Close();
  return USB_OK;
}

UsbResult VellUSB::ReadCommand(int request, int value, int index, int length, int timeout) {
  return Generic(true, request, value, index, length, timeout);
}

UsbResult VellUSB::WriteCommand(int request, int value, int index, int length, int timeout) {
  return Generic(false, request, value, index, length, timeout);
}

// A length of 0 opens, closes and returns true. A progress callback returning false cancels, and
// the call then returns false.
bool VellUSB::ReadMemory(uint32_t address, uint32_t length, unsigned char* destination,
                         const ChunkProgress& progress) {
  if (length > 0 && !destination) return false;
  if (Open() != OpenResult::Opened) return false;
  uint32_t done = 0;
  while (done < length) {
    const uint32_t chunk = length - done < USB_MEMORY_CHUNK ? length - done : USB_MEMORY_CHUNK;
    const int value = static_cast<int>(address & 0xFFFF);
    // The chunk size goes in index's high byte and address bits 16 and up in its low byte. Address
    // 0x012345 with a 64-byte chunk gives value 0x2345 and index 0x4001.
    const int index = static_cast<int>((chunk * 256 + (address >> 16)) & 0xFFFF);
    const int rc = ControlIn(REQ_READ_MEMORY, value, index, static_cast<int>(chunk),
                             USB_TIMEOUT_MEMORY);
    if (rc < 0) {
      Failed(rc);
      Close();
      return false;
    }
    // A short reply is not an error: the whole chunk is handed on from the buffer.
    std::memcpy(destination + done, m_buffer, chunk);
    address += chunk;
    done += chunk;
    if (progress && !progress(done)) {
      Close();
      return false;
    }
  }
  Close();
  return true;
}

// The returned pointer is m_buffer itself, valid until the next transfer overwrites it.
unsigned char* VellUSB::ReadLiveBlock() {
  if (Open() != OpenResult::Opened) return nullptr;
  const int rc = ControlIn(REQ_READ_LIVE_BLOCK, 0, 0, USB_BUFFER_SIZE, USB_TIMEOUT_SHORT);
  if (rc < 0) Failed(rc);
  Close();
  return rc < 0 ? nullptr : m_buffer;
}

bool VellUSB::SetClockTime(const unsigned char* bytes) {
  if (Open() != OpenResult::Opened) return false;
  // Bytes 0 and 1 form value and bytes 2 and 3 form index, low byte first. Seconds 0x30 and
  // minutes 0x15 give value 0x1530.
  const int rc = ControlOut(REQ_SET_CLOCK_TIME, bytes[1] * 256 + bytes[0], bytes[3] * 256 + bytes[2],
                            4, USB_TIMEOUT_NORMAL);
  if (rc < 0) Failed(rc);
  Close();
  return rc >= 0;
}

bool VellUSB::SetClockDate(const unsigned char* bytes) {
  if (Open() != OpenResult::Opened) return false;
  // Day and month form value, low byte first; the year byte alone is index.
  const int rc =
      ControlOut(REQ_SET_CLOCK_DATE, bytes[1] * 256 + bytes[0], bytes[2], 4, USB_TIMEOUT_NORMAL);
  if (rc < 0) Failed(rc);
  Close();
  return rc >= 0;
}
