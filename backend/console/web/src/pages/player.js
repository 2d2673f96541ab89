// One player's page: money and debts, items, ledger, purchases, sessions and devices, and the
// support actions. Each action asks for a reason that the audit log keeps; those that take
// something away ask first, naming what will happen; a change is sent once, with a key.
import * as api from '../api.js';
import { clear, field, h, heading, notice, table, when } from '../dom.js';
import { accountState } from './search.js';

const LEDGER_PAGE = 20;

// Why a ledger row was written, in an agent's words.
const REASONS = {
  sign_up: 'Sign-up',
  virtual_purchase: 'Bought in game',
  store_purchase: 'Store purchase',
  refund: 'Refund',
  operator: 'Operator',
  account_deleted: 'Account deleted',
  debt_payment: 'Debt payment',
  match_reward: 'Match reward',
  match_void: 'Match voided',
};

// A rating as players see it, with how sure it is.
export function ratingText(r) {
  return `${r.rating.toFixed(1)} ± ${r.deviation.toFixed(1)}`;
}
const boardName = (season) => (season === 0 ? 'All time' : `Season ${season}`);

function matchResult(m) {
  const result = { open: 'being played', won: 'won', lost: 'lost', abandoned: 'abandoned (lost)' }[m.state] || m.state;
  return m.voided ? `${result}, voided` : result;
}
function matchReward(m) {
  if (m.reward > 0) return m.voided ? `${m.reward} ${m.rewardCurrency} (taken back)` : `${m.reward} ${m.rewardCurrency}`;
  return m.dailyCapReached ? 'none (daily cap reached)' : 'none';
}
function roundsList(rounds) {
  if (rounds.length === 0) return 'no round played';
  return h('ol', { className: 'rounds' }, rounds.map((r) => h('li', {},
    `${r.playerMove} against ${r.opponentMove}: ${r.playerWon ? 'won' : 'lost'}, ${r.playerHp}–${r.opponentHp} HP`)));
}

// A debt row's amount is what is owed, not money the player got: it reads as such.
export function ledgerWhat(r) {
  const why = REASONS[r.reason] || r.reason;
  if (r.kind !== 'debt') return why;
  return r.amount > 0 ? `Debt from ${why.toLowerCase()}` : 'Debt paid off';
}
export function ledgerChange(r) {
  const n = Math.abs(r.amount);
  if (r.kind === 'debt') return r.amount > 0 ? `owes ${n} ${r.code} more` : `owes ${n} ${r.code} less`;
  return `${r.amount > 0 ? '+' : '-'}${n} ${r.code}`;
}
function ledgerAfter(r) {
  if (r.kind === 'debt') return `owes ${r.balanceAfter} ${r.code}`;
  if (r.kind === 'item') return `${r.balanceAfter} held`;
  return `${r.balanceAfter} ${r.code}`;
}

function historyList(changes) {
  return h('ul', { className: 'history' }, changes.map((c) => h('li', {},
    `${c.state} ${when(c.at)}`, c.source && ` (${c.source})`, c.reason && h('span', { className: 'reason' }, ` reason: ${c.reason}`))));
}

export async function playerPage({ operator, page, route }) {
  const id = route.arg;
  const canAct = operator.role === 'support';
  const message = h('div', { className: 'message', id: 'player-message' });
  clear(page, heading(1, 'Player'), h('p', {}, 'Loading…'));
  let p;
  let catalog = { items: [] };
  try {
    [p, catalog] = await Promise.all([api.player(id), api.catalog().catch(() => ({ items: [] }))]);
  } catch (e) {
    clear(page, heading(1, 'Player'), notice(e.message, 'error'));
    return;
  }
  const reload = () => playerPage({ operator, page, route });

  // Sends one change: its button stays disabled until the answer, and the key stays the same
  // until the change is through, so a double click or a retry is one change.
  const act = (form, button, work, done) => {
    form.addEventListener('submit', async (event) => {
      event.preventDefault();
      if (button.disabled) return;
      const ask = work.confirmation?.();
      if (ask && !window.confirm(ask)) return;
      form.dataset.key ||= api.newChangeKey();
      button.disabled = true;
      button.setAttribute('aria-busy', 'true');
      message.replaceChildren();
      try {
        await work.send(form.dataset.key);
        delete form.dataset.key;
        await reload();
        page.querySelector('#player-message')?.append(notice(done, 'ok'));
      } catch (e) {
        message.append(notice(e.message, 'error'));
        button.disabled = false;
        button.removeAttribute('aria-busy');
      }
    });
  };

  const ledgerBox = h('div', { id: 'ledger' });
  const showLedger = async (before) => {
    try {
      const { rows, next } = await api.ledger(id, before, LEDGER_PAGE);
      clear(ledgerBox,
        table([
          { title: 'When', cell: (r) => when(r.at) },
          { title: 'What happened', cell: (r) => ledgerWhat(r) },
          { title: 'Change', className: 'num', cell: (r) => ledgerChange(r) },
          { title: 'After', className: 'num', cell: (r) => ledgerAfter(r) },
          { title: 'Reference', className: 'id', cell: (r) => r.reference },
        ], rows, 'No ledger rows.', 'Ledger rows, newest first'),
        h('div', { className: 'row' },
          before && h('button', { type: 'button', id: 'ledger-newest', onclick: () => showLedger(undefined) }, 'Newest'),
          next && h('button', { type: 'button', id: 'ledger-older', onclick: () => showLedger(next) }, 'Older')));
    } catch (e) {
      clear(ledgerBox, notice(e.message, 'error'));
    }
  };

  const reasonInput = (idName) => h('input', { id: idName, name: 'reason', required: true, maxlength: 500 });
  const currencies = Object.keys(p.balances || {});
  const items = catalog.items || [];

  const grantKind = h('select', { id: 'grant-kind', name: 'kind' }, h('option', { value: 'currency' }, 'Currency'), h('option', { value: 'item' }, 'Item'));
  const grantCode = h('select', { id: 'grant-code', name: 'code', required: true });
  const fillCodes = () => clear(grantCode, grantKind.value === 'currency'
    ? currencies.map((code) => h('option', { value: code }, code))
    : items.map((i) => h('option', { value: i.itemId }, `${i.itemId} · ${i.displayName}`)));
  grantKind.addEventListener('change', fillCodes);
  fillCodes();
  const grantAmount = h('input', { id: 'grant-amount', name: 'amount', type: 'number', step: 1, required: true, value: 1 });
  const grantReason = reasonInput('grant-reason');
  const grantSubmit = h('button', { type: 'submit', id: 'grant-submit', disabled: !canAct }, 'Grant / take back');
  const grantForm = h('form', { id: 'grant-form', className: 'inline', 'aria-labelledby': 'grant-title' },
    h('h3', { id: 'grant-title' }, 'Grant or take back'),
    field('Kind', grantKind), field('Currency or item', grantCode),
    field('Amount', grantAmount, 'negative to take back'), field('Reason (kept in the audit log)', grantReason),
    grantSubmit);
  act(grantForm, grantSubmit, {
    confirmation: () => (Number(grantAmount.value) < 0 ? `Take back ${-Number(grantAmount.value)} ${grantCode.value} from ${id}?` : null),
    send: (key) => api.grant(id, { kind: grantKind.value, code: grantCode.value, amount: Number(grantAmount.value), reason: grantReason.value }, key),
  }, 'The change is in the ledger.');

  const revokeReason = reasonInput('revoke-reason');
  const revokeSubmit = h('button', { type: 'submit', id: 'revoke-submit', disabled: !canAct }, 'Revoke all sessions');
  const revokeForm = h('form', { id: 'revoke-form', className: 'inline', 'aria-labelledby': 'revoke-title' },
    h('h3', { id: 'revoke-title' }, 'Sessions'), field('Reason (kept in the audit log)', revokeReason), revokeSubmit);
  act(revokeForm, revokeSubmit, {
    confirmation: () => `Revoke every session of ${id}? The player must sign in again on every device.`,
    send: (key) => api.revokeSessions(id, revokeReason.value, key),
  }, 'Every session of the player is revoked.');

  // Only a paid purchase that is still open can be refunded; pending and closed ones are not offered.
  const refundable = (p.purchases || []).filter((s) => s.state === 'purchased' || s.state === 'consumed');
  const describe = (s) => `${s.productId} (${s.store} ${s.transactionId})`;
  const refundPurchase = h('select', { id: 'refund-purchase', name: 'purchase' },
    refundable.length === 0 ? h('option', { value: '' }, 'No paid purchase to refund')
      : refundable.map((s) => h('option', { value: s.id }, describe(s))));
  const refundReason = reasonInput('refund-reason');
  const refundSubmit = h('button', { type: 'submit', id: 'refund-submit', disabled: !canAct || refundable.length === 0 }, 'Refund purchase');
  const refundForm = h('form', { id: 'refund-form', className: 'inline', 'aria-labelledby': 'refund-title' },
    h('h3', { id: 'refund-title' }, 'Refund'), field('Purchase', refundPurchase), field('Reason (kept in the audit log)', refundReason), refundSubmit);
  act(refundForm, refundSubmit, {
    confirmation: () => {
      const s = refundable.find((x) => String(x.id) === refundPurchase.value);
      return `Refund ${s ? describe(s) : 'this purchase'} of ${id}? What it granted is taken back; what was spent already becomes a debt.`;
    },
    send: (key) => api.refund(id, Number(refundPurchase.value), refundReason.value, key),
  }, 'The purchase is refunded and what it granted is taken back.');

  // An ended match that is not voided yet can be voided: a rewarded one of the player's, or one
  // that changed their rating.
  const voidable = [];
  for (const m of p.matches || []) {
    if (m.state !== 'open' && !m.voided) voidable.push({ id: m.matchId, label: `${m.matchId} (${m.kind}, ${matchResult(m)}, reward ${matchReward(m)})` });
  }
  const voidedIds = new Set((p.ratingHistory || []).filter((c) => c.kind === 'void').map((c) => c.matchId));
  for (const c of p.ratingHistory || []) {
    if (c.kind === 'match' && c.season === 0 && !voidedIds.has(c.matchId) && !voidable.some((v) => v.id === c.matchId)) {
      voidable.push({ id: c.matchId, label: `${c.matchId} (rated, ${ratingText(c.before)} → ${ratingText(c.after)})` });
    }
  }
  const voidMatch = h('select', { id: 'void-match', name: 'match' },
    voidable.length === 0 ? h('option', { value: '' }, 'No match to void')
      : voidable.map((v) => h('option', { value: v.id }, v.label)));
  const voidReason = reasonInput('void-reason');
  const voidSubmit = h('button', { type: 'submit', id: 'void-submit', disabled: !canAct || voidable.length === 0 }, 'Void match');
  const voidForm = h('form', { id: 'void-form', className: 'inline', 'aria-labelledby': 'void-title' },
    h('h3', { id: 'void-title' }, 'Void a match'), field('Match', voidMatch), field('Reason (kept in the audit log)', voidReason), voidSubmit);
  act(voidForm, voidSubmit, {
    confirmation: () => `Void match ${voidMatch.value} of ${id}? Its reward is taken back (what was spent already becomes a debt) and its rating changes are undone for both players.`,
    send: (key) => api.voidMatch(id, voidMatch.value, voidReason.value, key),
  }, 'The match is voided: its reward is taken back and its rating changes are undone.');

  const ratings = p.ratings || { allTime: null, seasons: [] };
  const boards = [
    ...(ratings.allTime ? [{ season: 0, ...ratings.allTime }] : []),
    ...(ratings.seasons || []),
  ];

  const balances = Object.entries(p.balances || {}).map(([code, amount]) => ({ code, amount, debt: (p.debts || {})[code] || 0 }));
  clear(page,
    h('section', { className: 'card' },
      heading(1, 'Player ', h('span', { id: 'player-id', className: 'id' }, p.entityId),
        p.deleted && h('span', { className: 'badge', id: 'player-deleted' }, accountState(p))),
      h('p', {}, `Created ${when(p.createdAt)}`),
      message,
      !canAct && notice('Your role can look but not change anything.', 'info')),
    h('section', { className: 'card', id: 'balances' }, h('h2', {}, 'Balances and debts'),
      table([
        { title: 'Currency', cell: (b) => b.code },
        { title: 'Balance', className: 'num', cell: (b) => b.amount },
        { title: 'Owes', className: 'num', cell: (b) => (b.debt > 0 ? h('strong', { className: 'debt' }, `${b.debt} ${b.code}`) : '0') },
      ], balances, 'No balances.', 'Balances and debts by currency')),
    h('section', { className: 'card', id: 'actions' }, h('h2', {}, 'Support actions'), grantForm, revokeForm, refundForm, voidForm),
    h('section', { className: 'card' }, h('h2', {}, 'Ledger (newest first)'), ledgerBox),
    h('section', { className: 'card', id: 'matches' }, h('h2', {}, 'Matches (newest first)'),
      table([
        { title: 'Started', cell: (m) => when(m.startedAt) },
        { title: 'Match', className: 'id', cell: (m) => m.matchId },
        { title: 'Kind', cell: (m) => m.kind },
        { title: 'Characters', cell: (m) => `${m.playerCharacter} against ${m.opponentCharacter}` },
        { title: 'Rounds', cell: (m) => roundsList(m.rounds || []) },
        { title: 'Result', cell: (m) => [matchResult(m), m.endedAt && ` ${when(m.endedAt)}`,
          m.voided && h('span', { className: 'reason' }, ` voided by ${m.voided.operator} ${when(m.voided.at)}: ${m.voided.reason}`)] },
        { title: 'Reward', className: 'num', cell: (m) => matchReward(m) },
      ], p.matches || [], 'No matches.', 'Matches, newest first')),
    h('section', { className: 'card', id: 'ratings' }, h('h2', {}, 'Ratings'),
      table([
        { title: 'Board', cell: (b) => boardName(b.season) },
        { title: 'Season', cell: (b) => (b.season === 0 ? '' : `${when(b.startsAt)} to ${when(b.endsAt)}`) },
        { title: 'Rating', className: 'num', cell: (b) => ratingText(b) },
        { title: 'Volatility', className: 'num', cell: (b) => b.volatility.toFixed(4) },
        { title: 'Matches', className: 'num', cell: (b) => b.matches },
        { title: 'Position', className: 'num', cell: (b) => b.position },
      ], boards, 'No rated match yet.', 'Ratings by board'),
      h('h3', {}, 'Rating history (newest first)'),
      table([
        { title: 'When', cell: (c) => when(c.at) },
        { title: 'Match', className: 'id', cell: (c) => c.matchId },
        { title: 'Board', cell: (c) => boardName(c.season) },
        { title: 'Change', cell: (c) => (c.kind === 'void' ? 'Voided match taken out' : 'Match') },
        { title: 'Before', className: 'num', cell: (c) => ratingText(c.before) },
        { title: 'After', className: 'num', cell: (c) => ratingText(c.after) },
      ], p.ratingHistory || [], 'No rating changes.', 'Rating changes, newest first')),
    h('section', { className: 'card', id: 'inventory' }, h('h2', {}, 'Inventory'),
      table([
        { title: 'Item', className: 'id', cell: (i) => i.itemId },
        { title: 'Name', cell: (i) => i.displayName },
        { title: 'Instance', className: 'id', cell: (i) => i.itemInstanceId },
        { title: 'Granted', cell: (i) => when(i.grantedAt) },
      ], p.inventory || [], 'No items.', 'Items held')),
    h('section', { className: 'card', id: 'purchases' }, h('h2', {}, 'Store purchases'),
      table([
        { title: 'Store', cell: (s) => s.store },
        { title: 'Transaction', className: 'id', cell: (s) => s.transactionId },
        { title: 'Product', className: 'id', cell: (s) => s.productId },
        { title: 'Price', className: 'num', cell: (s) => (s.price == null ? '' : `${(s.price / 100).toFixed(2)} ${s.currency || ''}`) },
        { title: 'State', cell: (s) => s.state },
        { title: 'History', cell: (s) => historyList(s.history || []) },
      ], p.purchases || [], 'No store purchases.', 'Store purchases')),
    h('section', { className: 'card', id: 'sessions' }, h('h2', {}, 'Sessions'),
      table([
        { title: 'Signed in', cell: (s) => when(s.createdAt) },
        { title: 'Expires', cell: (s) => when(s.expiresAt) },
        { title: 'State', cell: (s) => (s.active ? 'active' : 'ended') },
      ], p.sessions || [], 'No sessions.', 'Sessions')),
    h('section', { className: 'card', id: 'devices' }, h('h2', {}, 'Device links'),
      table([
        { title: 'Platform', cell: (d) => d.kind },
        { title: 'Device id', className: 'id', cell: (d) => d.deviceId },
      ], p.devices || [], 'No device links.', 'Device links')));
  showLedger(undefined);
}
