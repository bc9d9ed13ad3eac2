// Date: a time in milliseconds since 1970 (UTC), read and set in local
// time or UTC.
#include "swf/script/Interpreter.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "swf/script/Convert.h"

namespace swf {

namespace {
constexpr double kDay = 86400000;

// Days since 1970-01-01 of a civil date (month 0-11, any range).
double DaysFrom(double year, double month, double day)
{
    year += std::floor(month / 12);
    month = std::fmod(month, 12);
    if (month < 0)
        month += 12;
    const double y = month < 2 ? year - 1 : year;
    const double era = std::floor(y / 400);
    const double yoe = y - era * 400;
    const double m = month < 2 ? month + 10 : month - 2; // from March
    const double doy = std::floor((153 * m + 2) / 5) + day - 1;
    const double doe = yoe * 365 + std::floor(yoe / 4) - std::floor(yoe / 100) + doy;
    return era * 146097 + doe - 719468;
}

struct Parts {
    double year, month, day, hours, minutes, seconds, ms, weekday;
};

Parts Split(double t)
{
    Parts p{};
    const double days = std::floor(t / kDay);
    double rest = t - days * kDay;
    p.weekday = std::fmod(days + 4, 7);
    if (p.weekday < 0)
        p.weekday += 7;
    const double z = days + 719468;
    const double era = std::floor(z / 146097);
    const double doe = z - era * 146097;
    const double yoe = std::floor((doe - std::floor(doe / 1460) + std::floor(doe / 36524) - std::floor(doe / 146096)) / 365);
    const double doy = doe - (365 * yoe + std::floor(yoe / 4) - std::floor(yoe / 100));
    const double mp = std::floor((5 * doy + 2) / 153);
    p.day = doy - std::floor((153 * mp + 2) / 5) + 1;
    p.month = mp < 10 ? mp + 2 : mp - 10;
    p.year = yoe + era * 400 + (p.month < 2 ? 1 : 0);
    p.hours = std::floor(rest / 3600000);
    rest -= p.hours * 3600000;
    p.minutes = std::floor(rest / 60000);
    rest -= p.minutes * 60000;
    p.seconds = std::floor(rest / 1000);
    p.ms = rest - p.seconds * 1000;
    return p;
}

double JoinParts(const Parts& p)
{
    return DaysFrom(p.year, p.month, p.day) * kDay + p.hours * 3600000 + p.minutes * 60000 + p.seconds * 1000 + p.ms;
}

// Times beyond 100,000,000 days either side of 1970 are no date (NaN),
// so the calendar arithmetic never meets a value it cannot hold.
double TimeClip(double t)
{
    return std::isfinite(t) && std::fabs(t) <= 8.64e15 ? t : std::nan("");
}

// Milliseconds local time is ahead of UTC at UTC time `t`.
double Offset(double t)
{
    if (std::isnan(TimeClip(t)))
        return 0;
    const std::time_t s = static_cast<std::time_t>(std::floor(t / 1000));
    std::tm local{};
    if (!localtime_r(&s, &local))
        return 0;
    return static_cast<double>(local.tm_gmtoff) * 1000;
}

Object* SelfDate(ActionInterpreter& in, const CallInfo& c)
{
    Object* o = in.ToObject(c.self);
    return o && o->kind == Object::Kind::Date ? o : nullptr;
}

double TimeOf(ActionInterpreter& in, const CallInfo& c)
{
    Object* o = SelfDate(in, c);
    return o ? in.ToNumber(o->primitive) : NAN;
}

// A getter of one part, local or UTC.
template <double Parts::*Field, bool Utc> Value Getter(ActionInterpreter& in, CallInfo& c)
{
    const double t = TimeOf(in, c);
    if (std::isnan(t))
        return Value::Number(NAN);
    return Value::Number(Split(Utc ? t : t + Offset(t)).*Field);
}

// A setter from part `First` on, as many parts as given.
template <int First, bool Utc> Value Setter(ActionInterpreter& in, CallInfo& c)
{
    Object* o = SelfDate(in, c);
    if (!o)
        return Value();
    const double t = in.ToNumber(o->primitive);
    const double offset = Utc ? 0 : Offset(std::isnan(t) ? 0 : t);
    Parts p = Split((std::isnan(t) ? 0 : t) + offset);
    double* fields[] = {&p.year, &p.month, &p.day, &p.hours, &p.minutes, &p.seconds, &p.ms};
    for (size_t i = 0; i < c.args.size() && First + i < 7; ++i)
        *fields[First + i] = std::trunc(in.ToNumber(c.args[i]));
    double r = JoinParts(p);
    r -= Utc ? 0 : Offset(r - offset);
    o->primitive = Value::Number(TimeClip(r));
    return o->primitive;
}

double Now()
{
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}
} // namespace

void InstallDateClass(ActionInterpreter& in, Builtins& b)
{
    Object* proto = in.NewObject(b.object);
    b.date = proto;
    Object* ctor = in.NewFunction(
        [](ActionInterpreter& in, CallInfo& c) -> Value {
            double t = Now();
            if (c.args.size() == 1) {
                t = in.ToNumber(c.args[0]);
            } else if (c.args.size() > 1) {
                Parts p{};
                p.day = 1;
                double* fields[] = {&p.year, &p.month, &p.day, &p.hours, &p.minutes, &p.seconds, &p.ms};
                for (size_t i = 0; i < c.args.size() && i < 7; ++i)
                    *fields[i] = std::trunc(in.ToNumber(c.args[i]));
                if (p.year >= 0 && p.year < 100)
                    p.year += 1900;
                t = JoinParts(p);
                t -= Offset(t);
            }
            Object* o = c.construct && c.self.IsObject() ? c.self.object : in.NewObject(in.Classes().date);
            o->kind = Object::Kind::Date;
            o->primitive = Value::Number(TimeClip(t));
            return c.construct ? Value::Of(o) : Value::String(in.ToString(Value::Of(o)));
        },
        proto);
    in.Hidden(b.global, "Date", Value::Of(ctor));
    in.Method(ctor, "UTC", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Parts p{};
        p.day = 1;
        double* fields[] = {&p.year, &p.month, &p.day, &p.hours, &p.minutes, &p.seconds, &p.ms};
        for (size_t i = 0; i < c.args.size() && i < 7; ++i)
            *fields[i] = std::trunc(in.ToNumber(c.args[i]));
        if (p.year >= 0 && p.year < 100)
            p.year += 1900;
        return Value::Number(JoinParts(p));
    });
    const std::pair<const char*, Native> methods[] = {
        {"getFullYear", Getter<&Parts::year, false>},      {"getUTCFullYear", Getter<&Parts::year, true>},
        {"getMonth", Getter<&Parts::month, false>},        {"getUTCMonth", Getter<&Parts::month, true>},
        {"getDate", Getter<&Parts::day, false>},           {"getUTCDate", Getter<&Parts::day, true>},
        {"getDay", Getter<&Parts::weekday, false>},        {"getUTCDay", Getter<&Parts::weekday, true>},
        {"getHours", Getter<&Parts::hours, false>},        {"getUTCHours", Getter<&Parts::hours, true>},
        {"getMinutes", Getter<&Parts::minutes, false>},    {"getUTCMinutes", Getter<&Parts::minutes, true>},
        {"getSeconds", Getter<&Parts::seconds, false>},    {"getUTCSeconds", Getter<&Parts::seconds, true>},
        {"getMilliseconds", Getter<&Parts::ms, false>},    {"getUTCMilliseconds", Getter<&Parts::ms, true>},
        {"setFullYear", Setter<0, false>},                 {"setUTCFullYear", Setter<0, true>},
        {"setMonth", Setter<1, false>},                    {"setUTCMonth", Setter<1, true>},
        {"setDate", Setter<2, false>},                     {"setUTCDate", Setter<2, true>},
        {"setHours", Setter<3, false>},                    {"setUTCHours", Setter<3, true>},
        {"setMinutes", Setter<4, false>},                  {"setUTCMinutes", Setter<4, true>},
        {"setSeconds", Setter<5, false>},                  {"setUTCSeconds", Setter<5, true>},
        {"setMilliseconds", Setter<6, false>},             {"setUTCMilliseconds", Setter<6, true>},
    };
    for (const auto& [name, f] : methods)
        in.Method(proto, name, f);
    in.Method(proto, "getYear", [](ActionInterpreter& in, CallInfo& c) -> Value {
        const Value y = Getter<&Parts::year, false>(in, c);
        return Value::Number(y.number - 1900);
    });
    in.Method(proto, "getTime", [](ActionInterpreter& in, CallInfo& c) -> Value { return Value::Number(TimeOf(in, c)); });
    in.Method(proto, "valueOf", [](ActionInterpreter& in, CallInfo& c) -> Value { return Value::Number(TimeOf(in, c)); });
    in.Method(proto, "setTime", [](ActionInterpreter& in, CallInfo& c) -> Value {
        Object* o = SelfDate(in, c);
        if (!o)
            return Value();
        o->primitive = Value::Number(TimeClip(in.ToNumber(c.Arg(0))));
        return o->primitive;
    });
    in.Method(proto, "getTimezoneOffset", [](ActionInterpreter& in, CallInfo& c) -> Value {
        return Value::Number(-Offset(TimeOf(in, c)) / 60000);
    });
    // "Tue Feb 1 00:00:00 GMT+0100 2005", as the reference shows.
    in.Method(proto, "toString", [](ActionInterpreter& in, CallInfo& c) -> Value {
        const double t = TimeOf(in, c);
        if (!std::isfinite(t))
            return Value::String("Invalid Date");
        const double offset = Offset(t);
        const Parts p = Split(t + offset);
        static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        const int minutes = static_cast<int>(offset / 60000);
        char text[96];
        std::snprintf(text, sizeof text, "%s %s %d %02d:%02d:%02d GMT%c%02d%02d %d", kDays[static_cast<int>(p.weekday)],
                      kMonths[static_cast<int>(p.month)], static_cast<int>(p.day), static_cast<int>(p.hours),
                      static_cast<int>(p.minutes), static_cast<int>(p.seconds), minutes < 0 ? '-' : '+',
                      std::abs(minutes) / 60, std::abs(minutes) % 60, static_cast<int>(p.year));
        return Value::String(text);
    });
}

} // namespace swf
