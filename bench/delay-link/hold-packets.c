/* hold-packets: the delay of bench/delay-link. Every packet the kernel hands to one NFQUEUE is held for a
 * fixed time on the monotonic clock and then let through, in the order it came; nothing is dropped or
 * changed, and only the packet's metadata crosses into this process. The kernel here has no netem queueing
 * discipline, so the delay is done in user space.
 *
 *   hold-packets QUEUE DELAY_MS
 *
 * It prints "hold-packets: ready" on standard error once the queue is bound, and lets every held packet
 * through when it gets SIGTERM or SIGINT.
 */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <libnetfilter_queue/libnetfilter_queue.h>
#include <linux/netfilter.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <time.h>

/* More packets than a bench run ever has in flight across the link at once. */
#define HELD_CAPACITY 65536u

struct held_packet {
    uint32_t id;
    uint64_t release_ns;
};

static struct held_packet held[HELD_CAPACITY];
static unsigned first_held;
static unsigned held_count;
static uint64_t delay_ns;
static volatile sig_atomic_t stopping;

static uint64_t monotonic_ns(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * 1000000000u + (uint64_t)now.tv_nsec;
}

static int on_packet(struct nfq_q_handle *queue, struct nfgenmsg *message, struct nfq_data *packet, void *data)
{
    (void)message;
    (void)data;
    const struct nfqnl_msg_packet_hdr *header = nfq_get_msg_packet_hdr(packet);
    if (header == NULL) {
        return 0;
    }
    const uint32_t id = ntohl(header->packet_id);
    if (held_count == HELD_CAPACITY) {
        /* Late is better than lost: a full store lets the packet through at once, and says so. */
        fprintf(stderr, "hold-packets: store full, packet %u not delayed\n", id);
        return nfq_set_verdict(queue, id, NF_ACCEPT, 0, NULL);
    }
    struct held_packet *slot = &held[(first_held + held_count) % HELD_CAPACITY];
    slot->id = id;
    slot->release_ns = monotonic_ns() + delay_ns;
    held_count++;
    return 0;
}

static void release(struct nfq_q_handle *queue, uint64_t until_ns)
{
    while (held_count > 0 && held[first_held].release_ns <= until_ns) {
        nfq_set_verdict(queue, held[first_held].id, NF_ACCEPT, 0, NULL);
        first_held = (first_held + 1) % HELD_CAPACITY;
        held_count--;
    }
}

static void on_stop(int signal_number)
{
    (void)signal_number;
    stopping = 1;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: hold-packets QUEUE DELAY_MS\n");
        return 2;
    }
    const int queue_number = atoi(argv[1]);
    delay_ns = (uint64_t)(atof(argv[2]) * 1e6);
    signal(SIGTERM, on_stop);
    signal(SIGINT, on_stop);

    struct nfq_handle *library = nfq_open();
    if (library == NULL) {
        perror("hold-packets: nfq_open");
        return 1;
    }
    struct nfq_q_handle *queue = nfq_create_queue(library, (uint16_t)queue_number, &on_packet, NULL);
    if (queue == NULL) {
        perror("hold-packets: nfq_create_queue");
        return 1;
    }
    if (nfq_set_mode(queue, NFQNL_COPY_META, 0) < 0) {
        perror("hold-packets: nfq_set_mode");
        return 1;
    }
    /* Segmentation offload hands over packets of up to 64 kB whole, as the peer's socket sends them. */
    nfq_set_queue_flags(queue, NFQA_CFG_F_GSO, NFQA_CFG_F_GSO);
    nfq_set_queue_maxlen(queue, HELD_CAPACITY / 2);
    nfnl_rcvbufsiz(nfq_nfnlh(library), 8 * 1024 * 1024);
    const int descriptor = nfq_fd(library);
    fprintf(stderr, "hold-packets: ready, queue %d, delay %s ms\n", queue_number, argv[2]);

    static char message[65536] __attribute__((aligned));
    while (!stopping) {
        struct timespec wait;
        struct timespec *bounded = NULL;
        if (held_count > 0) {
            const uint64_t now = monotonic_ns();
            const uint64_t due = held[first_held].release_ns;
            const uint64_t left = due > now ? due - now : 0;
            wait.tv_sec = (time_t)(left / 1000000000u);
            wait.tv_nsec = (long)(left % 1000000000u);
            bounded = &wait;
        }
        struct pollfd watched = {.fd = descriptor, .events = POLLIN};
        const int ready = ppoll(&watched, 1, bounded, NULL);
        if (ready < 0 && errno != EINTR) {
            perror("hold-packets: ppoll");
            break;
        }
        /* What the kernel has queued is taken in, then what is due goes out. */
        while (ready > 0) {
            const ssize_t size = recv(descriptor, message, sizeof(message), MSG_DONTWAIT);
            if (size < 0 && errno == ENOBUFS) {
                fprintf(stderr, "hold-packets: the kernel dropped queue messages (ENOBUFS)\n");
                continue;
            }
            if (size < 0) {
                break;
            }
            nfq_handle_packet(library, message, (int)size);
        }
        release(queue, monotonic_ns());
    }
    release(queue, UINT64_MAX);
    nfq_destroy_queue(queue);
    nfq_close(library);
    return 0;
}
