#pragma once
// The identifiers of CorvaneSample.ocx's classes and interfaces, as its type library and registration have
// them, for the tests that host it.
namespace SampleIds {
inline constexpr char DialClass[] = "{F3491C50-AE2F-4AFA-997F-77212355A175}";
inline constexpr char FailingClass[] = "{C581A31C-C24D-41AB-9EF4-5394F0270596}";
inline constexpr char CounterClass[] = "{35C44EBE-461C-40E3-AF2F-C5B67BC1C18C}";
inline constexpr char Library[] = "{A3E27446-1078-4C8A-9EE9-F6722AFD17BA}";
inline constexpr char DialEvents[] = "{679BC324-6287-440B-8A25-A269A175F651}";
}  // namespace SampleIds
