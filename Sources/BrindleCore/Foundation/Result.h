/*
 * Holds either a value at variant index 0 or an error at index 1. The private constructor takes an
 * index tag, so a Result can only be built through success and failure, and this still works when
 * T and E are the same type.
 */
#pragma once

#include <utility>
#include <variant>

// A step that can fail: either a value or a small error (usually an enum class).
template <typename T, typename E> class Result {
public:
    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(E error) { return Result(std::in_place_index<1>, std::move(error)); }

    bool isSuccess() const { return storage_.index() == 0; }
    bool isFailure() const { return storage_.index() == 1; }
    explicit operator bool() const { return isSuccess(); }

    // Calling value() or error() on the other alternative throws std::bad_variant_access.
    const T &value() const & { return std::get<0>(storage_); }
    T &value() & { return std::get<0>(storage_); }
    T &&value() && { return std::get<0>(std::move(storage_)); }
    const E &error() const { return std::get<1>(storage_); }

    bool operator==(const Result &) const = default;

private:
    template <std::size_t I, typename V>
    Result(std::in_place_index_t<I> index, V &&v) : storage_(index, std::forward<V>(v)) {}
    std::variant<T, E> storage_;
};
