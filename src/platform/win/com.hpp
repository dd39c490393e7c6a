#pragma once
// Small RAII holders for COM objects and strings, and a handler object that
// turns a lambda into a WebView2 callback interface. MinGW-w64 has no WRL.

#include <windows.h>

#include <objbase.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace clavora::platform::win {

template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr& other) : p_(other.p_) {
        if (p_) p_->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~ComPtr() { reset(); }

    // Takes over a reference the caller already owns.
    static ComPtr adopt(T* p) noexcept {
        ComPtr c;
        c.p_ = p;
        return c;
    }
    // Adds a reference of its own (for pointers handed to a callback).
    static ComPtr retain(T* p) noexcept {
        if (p) p->AddRef();
        return adopt(p);
    }

    void reset() noexcept {
        if (p_) std::exchange(p_, nullptr)->Release();
    }
    [[nodiscard]] T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    // For out-parameters: releases what is held first.
    T** put() noexcept {
        reset();
        return &p_;
    }

    template <typename U>
    HRESULT query(const IID& iid, ComPtr<U>& out) const noexcept {
        if (!p_) return E_POINTER;
        return p_->QueryInterface(iid, reinterpret_cast<void**>(out.put()));
    }

private:
    T* p_ = nullptr;
};

// A string the callee allocated with CoTaskMemAlloc.
class CoTaskString {
public:
    CoTaskString() = default;
    CoTaskString(const CoTaskString&) = delete;
    CoTaskString& operator=(const CoTaskString&) = delete;
    ~CoTaskString() { CoTaskMemFree(p_); }
    LPWSTR* put() noexcept {
        CoTaskMemFree(std::exchange(p_, nullptr));
        return &p_;
    }
    [[nodiscard]] const wchar_t* get() const noexcept { return p_; }

private:
    LPWSTR p_ = nullptr;
};

// COM for this thread, for the life of the shell.
class ComApartment {
public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    [[nodiscard]] HRESULT result() const noexcept { return result_; }

private:
    HRESULT result_;
};

// One WebView2 callback: Interface has a single Invoke(Args...). Exceptions
// from the body stay here: they are logged and the call reports E_FAIL.
// COM interfaces have no virtual destructor by design: the object deletes
// itself in Release, never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <typename Interface, const IID& Iid, typename... Args>
class Handler final : public Interface {
public:
    using Body = std::function<HRESULT(Args...)>;

    static ComPtr<Interface> make(Body body) { return ComPtr<Interface>::adopt(new Handler(std::move(body))); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, Iid)) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
        try {
            return body_(args...);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "clavora: in a WebView2 callback: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "clavora: in a WebView2 callback: unknown error\n");
        }
        return E_FAIL;
    }

private:
    explicit Handler(Body body) : body_(std::move(body)) {}
    ~Handler() = default;

    std::atomic<ULONG> refs_{1};
    Body body_;
};
#pragma GCC diagnostic pop

// "0x80070002", for logs and messages.
inline std::string hresult_text(HRESULT hr) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08lx", static_cast<unsigned long>(hr));
    return buf;
}

// "clavora: <what> failed (0x...)" on standard error.
inline void log_failure(const char* what, HRESULT hr) {
    std::fprintf(stderr, "clavora: %s failed (%s)\n", what, hresult_text(hr).c_str());
}

}  // namespace clavora::platform::win
