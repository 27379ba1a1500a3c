#pragma once

#include <QString>
#include <utility>
#include <variant>

// Why something could not be done: what kind of failure it was, and a
// sentence for the user. Everything that can fail across a module boundary
// answers a Result, never throws, and never reports success it did not have.
struct Failure
{
    enum class Kind {
        BadArgument, // a path or an argument that cannot be used at all
        Unreadable,  // an input that cannot be read or is not what it must be
        Unwritable,  // an output that cannot be written
        Invalid,     // a template or a setting that cannot produce what was asked
        Conflict,    // the work would destroy or replace something it must not
        Stale,       // what the caller acted on changed meanwhile
        // a protected input whose password was not given, or not the right one
        PasswordNeeded,
    };

    Kind kind = Kind::Invalid;
    QString reason;

    bool operator==(const Failure &) const = default;
};

// A value, or the failure that stood in its way.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_state(std::move(value))
    {}
    Result(Failure failure)
        : m_state(std::move(failure))
    {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<T>(m_state); }
    T &value() & { return std::get<T>(m_state); }
    T &&value() && { return std::get<T>(std::move(m_state)); }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

    const Failure &failure() const { return std::get<Failure>(m_state); }
    // The failure's sentence; empty when there is a value.
    QString reason() const { return ok() ? QString() : failure().reason; }

private:
    std::variant<T, Failure> m_state;
};

// Done, or the failure that stood in the way.
template <> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure)
        : m_failure(std::move(failure))
        , m_failed(true)
    {}
    // Whether a result with a value succeeded, the value left aside.
    template <typename T>
    Result(const Result<T> &result)
        : m_failure(result.ok() ? Failure() : result.failure())
        , m_failed(!result.ok())
    {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Failure &failure() const { return m_failure; }
    QString reason() const { return m_failed ? m_failure.reason : QString(); }

private:
    Failure m_failure;
    bool m_failed = false;
};

using Done = Result<void>;

inline Failure failure(Failure::Kind kind, const QString &reason)
{
    return Failure{kind, reason};
}
