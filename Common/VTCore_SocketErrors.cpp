#include "VTCore_SocketErrors.h"

#include <cerrno>

namespace SocketErrors
{

int SocketCodeOf(int errnoValue)
{
    switch (errnoValue) {
    case EINTR:
        return 10004;
    case EACCES:
        return 10013;
    case EFAULT:
        return 10014;
    case EINVAL:
        return 10022;
    case EAGAIN:
        return 10035;
    case EINPROGRESS:
    case EALREADY:
        return 10036;
    case EBADF:
    case ENOTSOCK:
        return 10038;
    case EMSGSIZE:
        return 10040;
    case EOPNOTSUPP:
        return 10045;
    case ENETDOWN:
        return 10050;
    case ENETRESET:
        return 10052;
    case ECONNABORTED:
        return 10053;
    case ECONNRESET:
        return 10054;
    case ENOBUFS:
    case ENOMEM:
        return 10055;
    case ENOTCONN:
        return 10057;
    case EPIPE:
    case ESHUTDOWN:
        return 10058;
    default:
        return 0;
    }
}

QString SocketCodeText(int socketCode)
{
    switch (socketCode) {
    case 10004:
        return QStringLiteral(u"通过一个WSACancelBlockingCall()来取消一个（阻塞的）调用。");
    case 10013:
        return QStringLiteral(u"要求地址为广播地址，但相关标志未能正确设置。");
    case 10014:
        return QStringLiteral(u"buf参数不在用户地址空间中的有效位置。");
    case 10022:
        return QStringLiteral(u"套接口未用bind()捆绑。");
    case 10035:
        return QStringLiteral(u"WSAEWOULDBLOCK");
    case 10036:
        return QStringLiteral(u"一个阻塞的WINDOWS套接口调用正在运行中。");
    case 10038:
        return QStringLiteral(u"描述字不是一个套接口。");
    case 10040:
        return QStringLiteral(
            u"套接口为SOCK_DGRAM类型，且数据报大于WINDOWS套接口实现所支持的最大值。");
    case 10045:
        return QStringLiteral(u"已设置了MSG_OOB，但套接口非SOCK_STREAM类型。");
    case 10050:
        return QStringLiteral(u"WINDOWS套接口实现检测到网络子系统失效。");
    case 10052:
        return QStringLiteral(u"由于WINDOWS套接口实现放弃了连接，故该连接必需被复位。");
    case 10053:
        return QStringLiteral(u"由于超时或其他原因引起虚电路的中断。");
    case 10054:
        return QStringLiteral(u"虚电路被远端复位。");
    case 10055:
        return QStringLiteral(u"WINDOWS套接口实现报告一个缓冲区死锁。");
    case 10057:
        return QStringLiteral(u"套接口未被连接。");
    case 10058:
        return QStringLiteral(
            u"套接口已被关闭。一个套接口以1或2的how参数调用shutdown()关闭后，无法再用sned()函数。");
    case 10093:
        return QStringLiteral(u"在使用此API之前应首先成功地调用WSAStartup()。");
    default:
        return {};
    }
}

QString ErrorLine(const char *direction, int errnoValue)
{
    const int code = SocketCodeOf(errnoValue);
    const QString text = SocketCodeText(code);
    const QString prefix = QStringLiteral("TCP %1 GetLastError").arg(QLatin1String(direction));
    if (!text.isEmpty())
        return prefix + QLatin1Char(':') + text;
    return prefix + QLatin1Char('=') + QString::number(code != 0 ? code : errnoValue);
}

} // namespace SocketErrors
