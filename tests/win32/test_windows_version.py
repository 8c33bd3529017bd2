"""The oldest Windows that each Glowbench.exe starts on.

Windows starts a program only when its own version is at least the
subsystem version in the program's PE header, and only when every function
that the program imports is there. So the oldest Windows that a build starts
on is the latest of: the header's subsystem version, what its machine type
needs (x64 came with Windows XP x64), and the version that brought each
imported function. The table below gives that version for every function the
program imports; a function missing from it fails the test until its oldest
Windows has been looked up and written down here, so that an import that
raises the requirement cannot go unnoticed. The README states the result.
"""

import os
import re
import struct
import subprocess
import unittest

EXE = os.environ.get("GLOWBENCH_EXE", "")
OBJDUMP = os.environ.get("GLOWBENCH_OBJDUMP", "x86_64-w64-mingw32-objdump")
README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")

XP, XP_X64, VISTA, WIN7, WIN8, WIN10 = (5, 1), (5, 2), (6, 0), (6, 1), (6, 2), (10, 0)
NAMES = {(5, 0): "Windows 2000", XP: "Windows XP", XP_X64: "Windows XP x64", VISTA: "Windows Vista",
         WIN7: "Windows 7", WIN8: "Windows 8", WIN10: "Windows 10"}
MACHINES = {0x14C: (32, (3, 10)), 0x8664: (64, XP_X64)}

# What the program and its statically linked runtime import, by the
# Windows version that has them: those of Windows XP (or earlier)...
XP_NAMES = {
    "comctl32.dll": """
        ImageList_Add ImageList_Create ImageList_Destroy InitCommonControlsEx
        DefSubclassProc RemoveWindowSubclass SetWindowSubclass
    """,
    "comdlg32.dll": """
        ChooseColorW GetOpenFileNameW GetSaveFileNameW
    """,
    "gdi32.dll": """
        BitBlt CreateCompatibleDC CreateDIBSection DeleteDC DeleteObject GetPixel
        GetStockObject GetTextExtentPoint32W SelectObject SetBkColor
        CreateFontIndirectW CreateSolidBrush GetBkColor GetTextMetricsW
    """,
    "kernel32.dll": """
        lstrcmpW
        AddVectoredExceptionHandler CloseHandle CreateDirectoryW CreateEventA CreateEventW
        CreateFileW CreateHardLinkW CreateIoCompletionPort CreateSemaphoreA CreateWaitableTimerA
        DeleteCriticalSection DeleteFileW DuplicateHandle EnterCriticalSection
        FileTimeToSystemTime FindFirstVolumeW FindNextVolumeW FindResourceW FindVolumeClose
        FlushFileBuffers FormatMessageA FormatMessageW FreeLibrary GetComputerNameExW
        GetCurrentProcess GetCurrentProcessId GetCurrentThread GetCurrentThreadId
        GetDiskFreeSpaceExW GetFileAttributesW GetFileInformationByHandle GetFileSizeEx
        GetFileType GetFullPathNameW GetHandleInformation GetLastError GetModuleFileNameW
        GetModuleHandleA GetModuleHandleW GetProcAddress GetProcessAffinityMask GetProcessTimes
        GetQueuedCompletionStatus GetStartupInfoW GetSystemTimeAdjustment
        GetSystemTimeAsFileTime GetTempPathW GetThreadContext GetThreadPriority GetThreadTimes
        GetTickCount GetUserDefaultUILanguage GetVolumeInformationW InitializeCriticalSection
        InitializeCriticalSectionAndSpinCount IsDBCSLeadByteEx IsDebuggerPresent
        LeaveCriticalSection LoadLibraryA LoadLibraryW LoadResource LocalFree LockResource
        lstrcmpiW MoveFileExW MultiByteToWideChar OpenProcess OutputDebugStringA
        PostQueuedCompletionStatus QueryPerformanceCounter QueryPerformanceFrequency
        QueueUserAPC RaiseException ReadFile ReleaseSemaphore RemoveDirectoryW
        RemoveVectoredExceptionHandler ResetEvent ResumeThread RtlCaptureContext SetEndOfFile
        SetEvent SetFilePointer SetHandleInformation SetLastError SetProcessAffinityMask
        SetSystemTime
        SetThreadContext SetThreadPriority SetUnhandledExceptionFilter SetWaitableTimer
        SizeofResource Sleep SleepEx SuspendThread TerminateThread TlsAlloc TlsFree TlsGetValue
        TlsSetValue TryEnterCriticalSection VerifyVersionInfoA VerSetConditionMask
        VirtualProtect VirtualQuery WaitForMultipleObjects WaitForSingleObject
        WideCharToMultiByte WriteFile
        AttachConsole GetCommandLineW GetConsoleMode GetStdHandle SetConsoleCtrlHandler
        WriteConsoleW
    """,
    "msvcrt.dll": """
        islower isspace isupper
        _lock _unlock
        ___lc_codepage_func __iob_func __mb_cur_max __p__commode __p__fmode __p__wcmdln
        __set_app_type __setusermatherr __wgetmainargs __winitenv _amsg_exit _beginthreadex
        _cexit _chsize _close _commit _commode _endthreadex _errno _fdopen _fileno _findclose
        _fmode _get_osfhandle _getpid _initterm _iob _localtime64 _lseeki64 _onexit _pgmptr
        _read _setjmp _setjmp3 _strdup _telli64 _time64 _ultoa _waccess _wchdir _wchmod _wcmdln
        _wfindfirst _wfindnext _wfopen _wfullpath _wgetcwd _wmkdir _wopen _wremove _write
        _wsopen _wutime abort atoi calloc exit fclose fflush fopen fprintf fputc fputs fputwc
        free fwprintf fwrite getenv iswctype localeconv localtime longjmp malloc memchr memcmp
        memcpy memmove memset printf realloc setlocale setvbuf signal strchr strcmp strcoll
        strerror strftime strlen strncmp strncpy strtoul strxfrm time towlower towupper vfprintf
        wcscat wcscmp wcscoll wcscpy wcsftime wcslen wcsxfrm
    """,
    "ole32.dll": """
        CoCreateInstance CoTaskMemFree OleInitialize OleSetContainedObject OleUninitialize
    """,
    "oleaut32.dll": """
        SysAllocString SysFreeString VariantClear VariantInit
    """,
    "shell32.dll": """
        ShellExecuteW
        CommandLineToArgvW
    """,
    "user32.dll": """
        IsWindow
        DispatchMessageW GetSubMenu IsWindowEnabled SetActiveWindow TranslateMessage
        AppendMenuW BeginPaint CallNextHookEx CallWindowProcW CheckDlgButton CheckRadioButton
        CreateDialogParamW CreatePopupMenu CreateWindowExW DefWindowProcW DestroyMenu
        DestroyWindow DialogBoxParamW DrawIcon EnableWindow EndDialog EndPaint
        EnumChildWindows EnumDisplayMonitors EnumThreadWindows FillRect GetAncestor GetAsyncKeyState
        GetClassNameW GetClientRect GetCursorPos GetDC GetDlgCtrlID GetDlgItem GetDlgItemInt
        GetFocus GetKeyState GetMonitorInfoW GetParent GetPropW GetSystemMenu GetSystemMetrics
        GetWindow GetWindowLongW GetWindowRect GetWindowTextLengthW GetWindowTextW
        InvalidateRect IsChild IsDialogMessageW IsDlgButtonChecked IsIconic IsWindowVisible
        KillTimer LoadCursorW LoadIconW LoadStringW MapDialogRect MapWindowPoints MessageBoxW
        MonitorFromPoint MonitorFromWindow MoveWindow PostMessageW RegisterClassExW ReleaseDC
        RemovePropW ScreenToClient SendDlgItemMessageW SendMessageW SetDlgItemInt
        SetDlgItemTextW SetFocus SetForegroundWindow SetPropW SetTimer SetWindowLongPtrW
        SetWindowLongW SetWindowPos SetWindowTextW SetWindowsHookExW ShowWindow TrackPopupMenu
        UnhookWindowsHookEx WindowFromPoint
        DeleteMenu GetMenuItemCount InsertMenuW GetMenuItemID
        FrameRect GetSysColorBrush SystemParametersInfoW
    """,
    "advapi32.dll": """
        ConvertSidToStringSidW ConvertStringSecurityDescriptorToSecurityDescriptorW CopySid
        CreateWellKnownSid EqualSid GetAce GetLengthSid GetSecurityInfo GetTokenInformation
        OpenProcessToken
    """,
    "iphlpapi.dll": """
        GetAdaptersAddresses
    """,
    "mswsock.dll": """
        AcceptEx GetAcceptExSockaddrs
    """,
    "ws2_32.dll": """
        WSAIoctl WSARecvFrom WSASendTo select
        WSAAddressToStringA getpeername getsockname getsockopt ntohs
        bind closesocket htonl htons ioctlsocket listen ntohl setsockopt shutdown WSACleanup
        WSAGetLastError WSARecv WSASend WSASetLastError WSASocketW WSAStartup
        WSAStringToAddressA
    """,
}

# ... and the later ones.
LATER = {
    ("kernel32.dll", "GetTickCount64"): VISTA,
    ("kernel32.dll", "RtlLookupFunctionEntry"): XP_X64,
    ("kernel32.dll", "RtlUnwindEx"): XP_X64,
    ("kernel32.dll", "RtlVirtualUnwind"): XP_X64,
    ("kernel32.dll", "__C_specific_handler"): XP_X64,
    ("msvcrt.dll", "___mb_cur_max_func"): VISTA,
    ("msvcrt.dll", "_fstat64"): VISTA,
    ("msvcrt.dll", "_wfindfirst64"): VISTA,
    ("msvcrt.dll", "_wfindnext64"): VISTA,
    ("msvcrt.dll", "_wstat64"): VISTA,
    ("msvcrt.dll", "_wutime64"): VISTA,
    ("shell32.dll", "SHGetKnownFolderPath"): VISTA,
    ("bcrypt.dll", "BCryptGenRandom"): VISTA,
    ("ws2_32.dll", "inet_ntop"): VISTA,
}


def pe_header(path):
    """(bits, subsystem version) from the PE header."""
    with open(path, "rb") as f:
        blob = f.read(4096)
    (pe,) = struct.unpack_from("<I", blob, 0x3C)
    if blob[pe:pe + 4] != b"PE\0\0":
        raise ValueError(path + " is not a PE file")
    (machine,) = struct.unpack_from("<H", blob, pe + 4)
    optional = pe + 24
    major, minor = struct.unpack_from("<HH", blob, optional + 48)
    return machine, (major, minor)


def imports(path):
    """[(dll, function)] from the import table, DLL names in lower case."""
    out = subprocess.run([OBJDUMP, "-p", path], stdout=subprocess.PIPE, text=True,
                         check=True).stdout
    found, dll = [], None
    for line in out.splitlines():
        m = re.match(r"\s*DLL Name: (\S+)", line)
        if m:
            dll = m.group(1).lower()
            continue
        m = re.match(r"\t[0-9a-f]+\s+\d+\s+(\S+)$", line)
        if m and dll:
            found.append((dll, m.group(1)))
    return found


def oldest_windows(path):
    """(oldest version, why, unknown imports)."""
    machine, subsystem = pe_header(path)
    bits, machine_needs = MACHINES[machine]
    known = {(dll, name): XP for dll, names in XP_NAMES.items() for name in names.split()}
    known.update(LATER)
    needs = [(subsystem, "the header's subsystem version"), (machine_needs, "%d-bit" % bits)]
    unknown = []
    for key in imports(path):
        if key in known:
            needs.append((known[key], "%s!%s" % key))
        else:
            unknown.append("%s!%s" % key)
    version, why = max(needs)
    return bits, version, why, unknown


class OldestWindowsTest(unittest.TestCase):
    def test_the_build_starts_on_the_windows_the_readme_states(self):
        if not EXE:
            raise RuntimeError("GLOWBENCH_EXE must name the built program")
        bits, version, why, unknown = oldest_windows(EXE)
        self.assertFalse(unknown, "imports whose oldest Windows is not in the table: %s; look "
                                  "each one up and add it to XP_NAMES or LATER" % unknown)
        self.assertIn(version, NAMES, version)
        self.assertTrue(imports(EXE), "no import table read")
        # The README's Windows section names the oldest Windows of each build.
        with open(README, encoding="utf-8") as f:
            readme = f.read()
        stated = re.search(r"The %d-bit Glowbench\.exe starts on (Windows [^,.;(]+?)(?: or later)"
                           % bits, readme)
        self.assertIsNotNone(stated, "the README does not state the %d-bit build's oldest "
                                     "Windows" % bits)
        self.assertEqual(stated.group(1), NAMES[version],
                         "the %d-bit build needs %s (because of %s)" % (bits, NAMES[version], why))

    def test_the_header_is_read_as_objdump_reads_it(self):
        out = subprocess.run([OBJDUMP, "-p", EXE], stdout=subprocess.PIPE, text=True,
                             check=True).stdout
        fields = dict(re.findall(r"^(MajorSubsystemVersion|MinorSubsystemVersion)\s+(\d+)", out,
                                 re.M))
        machine, subsystem = pe_header(EXE)
        self.assertEqual(subsystem, (int(fields["MajorSubsystemVersion"]),
                                     int(fields["MinorSubsystemVersion"])))
        self.assertEqual(MACHINES[machine][0], int(os.environ.get("GLOWBENCH_EXE_BITS", "0")),
                         "the suite tests the build's own word size")

if __name__ == "__main__":
    unittest.main(verbosity=2)
