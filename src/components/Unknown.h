#pragma once

#include <cstdint>

#include "components/Guid.h"
#include "components/Result.h"

// The base of every component interface: interface lookup and reference
// counting. An object deletes itself when its last reference is released,
// so it is never deleted through an interface pointer.
class IUnknown {
public:
    virtual HRESULT QueryInterface(const GUID& iid, void** object) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

inline constexpr GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
