// One player's page: money, items, ledger, purchases, sessions and devices, and the support
// actions, each of which asks for a reason that the audit log keeps.
import * as api from '../api.js';
import { clear, h, notice, table, when } from '../dom.js';

const LEDGER_PAGE = 20;

export async function playerPage({ operator, page, route }) {
  const id = route.arg;
  const canAct = operator.role === 'support';
  const message = h('div', { className: 'message', id: 'player-message' });
  clear(page, h('p', {}, 'Loading…'));
  let p;
  try {
    p = await api.player(id);
  } catch (e) {
    clear(page, notice(e.message, 'error'));
    return;
  }
  const reload = () => playerPage({ operator, page, route });
  const act = async (work, done) => {
    message.replaceChildren();
    try {
      await work();
      await reload();
      page.querySelector('#player-message')?.append(notice(done, 'ok'));
    } catch (e) {
      message.append(notice(e.message, 'error'));
    }
  };

  const ledgerBox = h('div', { id: 'ledger' });
  const showLedger = async (before) => {
    try {
      const { rows, next } = await api.ledger(id, before, LEDGER_PAGE);
      clear(ledgerBox,
        table([
          { title: 'When', cell: (r) => when(r.at) },
          { title: 'What', cell: (r) => r.code },
          { title: 'Change', className: 'num', cell: (r) => (r.amount > 0 ? `+${r.amount}` : String(r.amount)) },
          { title: 'Balance after', className: 'num', cell: (r) => r.balanceAfter },
          { title: 'Reason', cell: (r) => r.reason },
          { title: 'Reference', cell: (r) => r.reference },
        ], rows, 'No ledger rows.'),
        h('div', { className: 'row' },
          before && h('button', { type: 'button', id: 'ledger-newest', onclick: () => showLedger(undefined) }, 'Newest'),
          next && h('button', { type: 'button', id: 'ledger-older', onclick: () => showLedger(next) }, 'Older')));
    } catch (e) {
      clear(ledgerBox, notice(e.message, 'error'));
    }
  };

  const reasonInput = (idName) => h('input', { id: idName, name: 'reason', required: true, maxlength: 500, placeholder: 'Reason (kept in the audit log)' });

  const grantKind = h('select', { id: 'grant-kind', name: 'kind' }, h('option', { value: 'currency' }, 'Currency'), h('option', { value: 'item' }, 'Item'));
  const grantCode = h('input', { id: 'grant-code', name: 'code', required: true, maxlength: 64, placeholder: 'CN, GM or an item id' });
  const grantAmount = h('input', { id: 'grant-amount', name: 'amount', type: 'number', step: 1, required: true, value: 1 });
  const grantReason = reasonInput('grant-reason');
  const grantForm = h('form', { id: 'grant-form', className: 'inline' },
    grantKind, grantCode, grantAmount, grantReason,
    h('button', { type: 'submit', id: 'grant-submit', disabled: !canAct }, 'Grant / take back'));
  grantForm.addEventListener('submit', (event) => {
    event.preventDefault();
    act(() => api.grant(id, { kind: grantKind.value, code: grantCode.value, amount: Number(grantAmount.value), reason: grantReason.value }),
      'The change is in the ledger.');
  });

  const revokeReason = reasonInput('revoke-reason');
  const revokeForm = h('form', { id: 'revoke-form', className: 'inline' }, revokeReason,
    h('button', { type: 'submit', id: 'revoke-submit', disabled: !canAct }, 'Revoke all sessions'));
  revokeForm.addEventListener('submit', (event) => {
    event.preventDefault();
    act(() => api.revokeSessions(id, revokeReason.value), 'Every session of the player is revoked.');
  });

  // Only a paid purchase that is still open can be refunded; pending and closed ones are not offered.
  const refundable = (p.purchases || []).filter((s) => s.state === 'purchased' || s.state === 'consumed');
  const refundPurchase = h('select', { id: 'refund-purchase', name: 'purchase' },
    refundable.length === 0 ? h('option', { value: '' }, 'No paid purchase to refund')
      : refundable.map((s) => h('option', { value: s.id }, `${s.productId} (${s.store} ${s.transactionId})`)));
  const refundReason = reasonInput('refund-reason');
  const refundForm = h('form', { id: 'refund-form', className: 'inline' }, refundPurchase, refundReason,
    h('button', { type: 'submit', id: 'refund-submit', disabled: !canAct || refundable.length === 0 }, 'Refund purchase'));
  refundForm.addEventListener('submit', (event) => {
    event.preventDefault();
    act(() => api.refund(id, Number(refundPurchase.value), refundReason.value),
      'The purchase is refunded and what it granted is taken back.');
  });

  const balances = Object.entries(p.balances || {}).map(([code, amount]) => ({ code, amount, debt: (p.debts || {})[code] || 0 }));
  clear(page,
    h('section', { className: 'card' },
      h('h1', {}, 'Player ', h('span', { id: 'player-id' }, p.entityId), p.deleted && h('span', { className: 'badge' }, 'deleted')),
      h('p', {}, `Created ${when(p.createdAt)}`),
      message,
      !canAct && notice('Your role can look but not change anything.', 'info')),
    h('section', { className: 'card', id: 'balances' }, h('h2', {}, 'Balances'),
      table([
        { title: 'Currency', cell: (b) => b.code },
        { title: 'Balance', className: 'num', cell: (b) => b.amount },
        { title: 'Debt', className: 'num', cell: (b) => b.debt },
      ], balances)),
    h('section', { className: 'card', id: 'actions' }, h('h2', {}, 'Support actions'), grantForm, revokeForm, refundForm),
    h('section', { className: 'card' }, h('h2', {}, 'Ledger (newest first)'), ledgerBox),
    h('section', { className: 'card', id: 'inventory' }, h('h2', {}, 'Inventory'),
      table([
        { title: 'Item', cell: (i) => i.itemId },
        { title: 'Name', cell: (i) => i.displayName },
        { title: 'Instance', cell: (i) => i.itemInstanceId },
        { title: 'Granted', cell: (i) => when(i.grantedAt) },
      ], p.inventory || [])),
    h('section', { className: 'card', id: 'purchases' }, h('h2', {}, 'Store purchases'),
      table([
        { title: 'Store', cell: (s) => s.store },
        { title: 'Transaction', cell: (s) => s.transactionId },
        { title: 'Product', cell: (s) => s.productId },
        { title: 'Price', className: 'num', cell: (s) => (s.price == null ? '' : `${(s.price / 100).toFixed(2)} ${s.currency || ''}`) },
        { title: 'State', cell: (s) => s.state },
        { title: 'History', cell: (s) => (s.history || []).map((c) => `${c.state} ${when(c.at)}${c.source ? ` (${c.source})` : ''}`).join(' → ') },
      ], p.purchases || [])),
    h('section', { className: 'card', id: 'sessions' }, h('h2', {}, 'Sessions'),
      table([
        { title: 'Signed in', cell: (s) => when(s.createdAt) },
        { title: 'Expires', cell: (s) => when(s.expiresAt) },
        { title: 'State', cell: (s) => (s.active ? 'active' : 'ended') },
      ], p.sessions || [])),
    h('section', { className: 'card', id: 'devices' }, h('h2', {}, 'Device links'),
      table([
        { title: 'Platform', cell: (d) => d.kind },
        { title: 'Device id', cell: (d) => d.deviceId },
      ], p.devices || [])));
  showLedger(undefined);
}
